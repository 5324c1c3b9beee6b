/*
 * Runs numbered tasks on a set of threads that draw from one shared atomic counter, so each task
 * is taken once and a slow task holds up only its own thread. The calling thread waits on a
 * condition variable until the count of running workers, guarded by a mutex, falls to 0, and calls
 * tick between waits. It then joins the threads and rethrows the first failure.
 */
#include "checker/analysis/task_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace checker {

uint32_t OnlineProcessors() { return std::max(1u, std::thread::hardware_concurrency()); }

uint32_t WorkersFor(uint32_t jobs, uint64_t count) {
  return static_cast<uint32_t>(std::max<uint64_t>(1, std::min<uint64_t>(jobs, count)));
}

void RunTasks(uint32_t jobs, uint64_t count, const std::function<void(uint32_t, uint64_t)>& work,
              const std::function<void()>& tick) {
  const uint32_t workers = WorkersFor(jobs, count);
  std::atomic<uint64_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  uint32_t running = 0;
  // The first exception a task throws (out of memory, say): the tasks not yet taken are left,
  // and it is thrown again in the calling thread once every thread is done.
  std::exception_ptr failure;
  auto run = [&](uint32_t worker) {
    try {
      for (uint64_t task = next.fetch_add(1); task < count; task = next.fetch_add(1)) {
        work(worker, task);
      }
    } catch (...) {
      // Pushing the counter to the end makes every later draw fail the loop test; tasks already
      // under way still finish.
      next = count;
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    finished.notify_all();
  };

  std::vector<std::thread> threads;
  for (uint32_t worker = 0; worker < workers; ++worker) {
    try {
      {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the thread starts, since a quick worker could otherwise decrement running
        // first; a refused thread is uncounted below.
        ++running;
      }
      threads.emplace_back(run, worker);
    } catch (const std::system_error&) {
      std::lock_guard<std::mutex> lock(mutex);
      --running;
      break;
    }
  }
  if (threads.empty()) {
    ++running;
    run(0);
    if (failure) std::rethrow_exception(failure);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
      // Released during tick so that finishing workers need not wait for it.
      lock.unlock();
      tick();
      lock.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace checker

// The threads of the balance report: every task done once, on as many threads as asked, and a
// task that throws (out of memory, say) stops the rest and reaches the caller.
#include "checker/analysis/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

namespace {

TEST(TaskPoolTest, EveryTaskOnceOnAnyNumberOfThreads) {
  for (uint32_t jobs : {1u, 3u, 16u}) {
    std::vector<std::atomic<int>> done(1000);
    std::atomic<uint32_t> highest_worker{0};
    checker::RunTasks(
        jobs, done.size(),
        [&](uint32_t worker, uint64_t task) {
          ++done[task];
          uint32_t seen = highest_worker.load();
          while (worker > seen && !highest_worker.compare_exchange_weak(seen, worker)) {
          }
        },
        [] {});
    for (const std::atomic<int>& count : done) EXPECT_EQ(count.load(), 1) << jobs;
    EXPECT_LT(highest_worker.load(), jobs);
  }
}

TEST(TaskPoolTest, AThrowingTaskStopsTheRestAndReachesTheCaller) {
  for (uint32_t jobs : {1u, 4u}) {
    std::atomic<uint64_t> started{0};
    EXPECT_THROW(checker::RunTasks(
                     jobs, 1000000,
                     [&](uint32_t, uint64_t task) {
                       ++started;
                       if (task == 10) throw std::bad_alloc();
                     },
                     [] {}),
                 std::bad_alloc);
    EXPECT_LT(started.load(), 1000000u) << jobs;
  }
}

}  // namespace

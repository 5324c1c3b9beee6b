// Work shared out among threads: numbered tasks handed out in order to whichever thread is free.
#pragma once

#include <cstdint>
#include <functional>

namespace checker {

// The processors online (at least 1): the number of threads --jobs 0 asks for.
uint32_t OnlineProcessors();

// How many threads RunTasks starts for jobs and count tasks: jobs, but no more than there are
// tasks, and at least one.
uint32_t WorkersFor(uint32_t jobs, uint64_t count);

// Runs work(worker, task) for every task from 0 to count-1 on WorkersFor(jobs, count) threads,
// each taking the lowest task not yet taken; worker (from 0) names the thread, for scratch
// state of its own. Meanwhile the calling thread calls tick about ten times a second. Should
// the system refuse a thread, the threads it did start do all the tasks (or, with none, the
// calling thread does). An exception that work throws (out of memory, say) stops the handing
// out of tasks and is thrown again here, once every thread is done.
void RunTasks(uint32_t jobs, uint64_t count, const std::function<void(uint32_t, uint64_t)>& work,
              const std::function<void()>& tick);

}  // namespace checker

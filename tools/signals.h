// cp866term's signals.
//
// Every signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP, SIGPIPE,
// SIGQUIT, a crash...) puts the user's terminal back (user_terminal::Restore) in its handler
// and then ends cp866term by the same signal, so that the exit status still tells it. A signal
// that is ignored at start stays ignored, and one that already has a handler (a sanitizer's)
// keeps it.
//
// SIGTSTP, SIGCONT, SIGWINCH and SIGCHLD are not acted on in the handler: each is reported
// through a pipe that the poll loop reads, so they can be handled with ordinary code.
// No handler restarts an interrupted system call, so a signal always reaches the loop.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

namespace signals {

// Installs the handlers. Returns false when the pipe cannot be made.
bool Install();

// The descriptor the loop polls for reading: readable when signals have been reported.
int ReportFd();

// The reported signals, read from the pipe since the last call.
struct Reported {
  bool stop = false;    // SIGTSTP
  bool resume = false;  // SIGCONT
  bool resize = false;  // SIGWINCH
  bool child = false;   // SIGCHLD
};
Reported TakeReported();

// Blocks every signal and returns the previous mask: around starting the program, so that no
// handler of cp866term runs in the program's process.
sigset_t BlockAll();
void SetMask(const sigset_t& mask);

// In the program's process, before it runs: every signal cp866term handles gets its default
// action again.
void ResetForProgram();

// Writes as write(2) does, except that a write to a pipe whose reader has gone only fails with
// EPIPE: its SIGPIPE is taken back, so that it does not end cp866term as a SIGPIPE from
// standard output does.
ssize_t WriteWithoutSigpipe(int fd, const void* data, std::size_t size);

// Stops cp866term as SIGTSTP does by default and returns once it is continued. When its
// process group has no shell to stop for (an orphaned group), the system ignores the stop and
// this returns at once.
void StopSelf();

}  // namespace signals

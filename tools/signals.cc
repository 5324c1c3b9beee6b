#include "tools/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tools/user_terminal.h"

namespace signals {
namespace {

// The signals whose default action ends the process.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGILL,  SIGTRAP,
                                  SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGSYS};
constexpr int kReportedSignals[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGCHLD};

int report_pipe[2] = {-1, -1};
// What each signal did before Install changed it, for the program, and which ones it changed.
struct sigaction original[NSIG];
bool changed[NSIG];

void EndBySignal(int signal_number) {
  user_terminal::Restore();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  // Blocked while this handler runs: delivered, with its default action, as it returns.
  raise(signal_number);
}

void Report(int signal_number) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  // A full pipe already holds a report the loop has yet to read.
  [[maybe_unused]] ssize_t written = write(report_pipe[1], &byte, 1);
  errno = saved_errno;
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: an interrupted call returns to the loop
  if (sigaction(signal_number, &action, &original[signal_number]) == 0) {
    changed[signal_number] = true;
  }
}

}  // namespace

bool Install() {
  if (pipe2(report_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  for (int signal_number : kEndingSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    const bool plain = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    if (plain) Handle(signal_number, EndBySignal);
  }
  for (int signal_number : kReportedSignals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    // Stopping stays off when it was off at start; the others are needed to run at all (an
    // ignored SIGCHLD would throw the program's exit status away).
    const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    if (signal_number == SIGTSTP && ignored) continue;
    Handle(signal_number, Report);
  }
  return true;
}

int ReportFd() { return report_pipe[0]; }

Reported TakeReported() {
  Reported reported;
  unsigned char bytes[64];
  ssize_t n;
  while ((n = read(report_pipe[0], bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR)) {
    for (ssize_t i = 0; i < n; ++i) {
      switch (bytes[i]) {
        case SIGTSTP:
          reported.stop = true;
          break;
        case SIGCONT:
          reported.resume = true;
          break;
        case SIGWINCH:
          reported.resize = true;
          break;
        case SIGCHLD:
          reported.child = true;
          break;
        default:
          break;
      }
    }
  }
  return reported;
}

sigset_t BlockAll() {
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &previous);
  return previous;
}

void SetMask(const sigset_t& mask) { sigprocmask(SIG_SETMASK, &mask, nullptr); }

void ResetForProgram() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (changed[signal_number]) sigaction(signal_number, &original[signal_number], nullptr);
  }
}

ssize_t WriteWithoutSigpipe(int fd, const void* data, std::size_t size) {
  sigset_t pipe_only, previous;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_only, &previous);
  const ssize_t written = write(fd, data, size);
  const int error = errno;
  // The write raised SIGPIPE, blocked: take it before it is unblocked and delivered.
  if (written < 0 && error == EPIPE && sigismember(&previous, SIGPIPE) == 0) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

void StopSelf() {
  if (!changed[SIGTSTP]) return;
  struct sigaction stop {
  }, ours{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  kill(getpid(), SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace signals

#include "tools/program_session.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/signals.h"

namespace {

constexpr int kFailed = 2;
constexpr int kCannotRun = 127;

void ReportError(int report, int error) {
  [[maybe_unused]] ssize_t written = write(report, &error, sizeof error);
}

// In the program's process: takes the terminal and runs the program, with its standard input
// from keys when that is a pipe's end (else -1). On failure, reports errno on report and ends.
[[noreturn]] void RunProgram(char** argv, int keys, int report, const sigset_t& mask) {
  if (keys >= 0 && (dup2(keys, STDIN_FILENO) < 0 || close(keys) != 0)) {
    ReportError(report, errno);
    _exit(kCannotRun);
  }
  setpgid(0, 0);
  tcsetpgrp(STDIN_FILENO, getpid());  // signals are blocked: SIGTTOU cannot stop this
  signals::ResetForProgram();
  signals::SetMask(mask);
  execvp(argv[0], argv);
  ReportError(report, errno);
  _exit(kCannotRun);
}

// Ends the session leader as the program ended.
[[noreturn]] void EndAsTheProgram(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int signal_number = WTERMSIG(status);
  // The program has left its core already, if any.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), signal_number);
  _exit(128 + signal_number);
}

// In the session leader: the terminal's settings as setup asks, on top of what forkpty set.
void AdjustTerminal(const ProgramSetup& setup) {
  const bool echo_off = setup.mode == nullptr;
  if (!echo_off && !setup.output_as_written) return;
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  if (echo_off) mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (setup.output_as_written) mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

// The session leader, on the new terminal, with every signal blocked: starts the program as
// the terminal's foreground job and passes its stops and its end on. keys is the program's
// end of the key pipe, or -1.
[[noreturn]] void LeadSession(char** argv, const ProgramSetup& setup, int keys, int report,
                              const sigset_t& mask) {
  AdjustTerminal(setup);
  const pid_t program = fork();
  if (program == 0) RunProgram(argv, keys, report, mask);
  if (program < 0) {
    ReportError(report, errno);
    _exit(kCannotRun);
  }
  close(report);
  if (keys >= 0) close(keys);
  // Also here, so that the program's group exists whichever process runs first.
  setpgid(program, program);
  tcsetpgrp(STDIN_FILENO, program);
  while (true) {
    int status = 0;
    if (waitpid(program, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      _exit(kFailed);
    }
    if (!WIFSTOPPED(status)) EndAsTheProgram(status);
    kill(getpid(), SIGSTOP);  // cp866term sees the job stop, and continues this process with it
    kill(-program, SIGCONT);
  }
}

}  // namespace

std::optional<ProgramSession> StartProgram(char** argv, const ProgramSetup& setup, int& status) {
  status = kFailed;
  int report[2];
  int keys[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "cp866term: cannot start %s: %s\n", argv[0], std::strerror(errno));
    return std::nullopt;
  }
  if (setup.keys_piped && pipe2(keys, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "cp866term: cannot start %s: %s\n", argv[0], std::strerror(errno));
    close(report[0]);
    close(report[1]);
    return std::nullopt;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // No handler of cp866term may run in the new processes.
  const sigset_t mask = signals::BlockAll();
  ProgramSession session;
  session.leader = forkpty(&session.master, nullptr, setup.mode, setup.size);
  if (session.leader == 0) {
    close(report[0]);
    if (keys[1] >= 0) close(keys[1]);
    LeadSession(argv, setup, keys[0], report[1], mask);
  }
  const int fork_error = errno;
  signals::SetMask(mask);
  close(report[1]);
  if (keys[0] >= 0) close(keys[0]);
  session.keys = session.master;
  if (keys[1] >= 0) {
    // Written only when poll says it has room, so a program that stops reading holds no one up.
    fcntl(keys[1], F_SETFL, fcntl(keys[1], F_GETFL) | O_NONBLOCK);
    session.keys = keys[1];
  }
  if (session.leader < 0) {
    close(report[0]);
    if (keys[1] >= 0) close(keys[1]);
    std::fprintf(stderr, "cp866term: cannot open a pseudo-terminal: %s\n",
                 std::strerror(fork_error));
    return std::nullopt;
  }
  // The pipe closes unwritten once the program runs; otherwise it tells why not.
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof error)) {
    std::fprintf(stderr, "cp866term: cannot run %s: %s\n", argv[0], std::strerror(error));
    while (waitpid(session.leader, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(session.master);
    if (keys[1] >= 0) close(keys[1]);
    status = kCannotRun;
    return std::nullopt;
  }
  return session;
}

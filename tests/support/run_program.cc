/*
 * Runs a program in a child process with its standard streams bound as asked, and returns its
 * output, exit status or signal, and peak memory. The child binds its streams before exec;
 * meanwhile the parent feeds and drains the pipes in a single poll loop until both outputs have
 * ended and the child is reaped, or time runs out. Status 126 stands for a failed setup in the
 * child and 127 for a failed exec, so a program's own use of these looks the same.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace testing_support {
namespace {

// In the child: makes descriptor target refer to path opened with flags; false on failure.
bool BindPath(int target, const std::string& path, int flags) {
  // There is no O_CREAT, so an output path has to exist already.
  int fd = open(path.c_str(), flags);
  if (fd < 0) return false;
  // When target was closed, open may return that very number, and closing it would undo the
  // binding.
  if (fd != target) {
    if (dup2(fd, target) < 0) return false;
    close(fd);
  }
  return true;
}

// In the child: binds descriptor target (0 or 1) as kind asks; pipe_end is the test's pipe.
bool BindStream(int target, Stream kind, const std::string& path, int pipe_end) {
  int flags = target == STDIN_FILENO ? O_RDONLY : O_WRONLY;
  switch (kind) {
    case Stream::kPipe:
      // The copy made by dup2 does not inherit close-on-exec, so it stays open in the program.
      return dup2(pipe_end, target) >= 0;
    case Stream::kNull:
      return BindPath(target, "/dev/null", flags);
    case Stream::kClosed:
      close(target);
      return true;
    case Stream::kPath:
      return BindPath(target, path, flags);
  }
  return false;
}

}  // namespace

ProgramRun RunProgram(const std::string& path, const ProgramOptions& options) {
  ProgramRun run;
  int in_pipe[2], out_pipe[2], error_pipe[2];
  // Close-on-exec keeps spare pipe ends out of the program. If it held the write end of its own
  // input, it would wait for an end of file that cannot come.
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0 ||
      pipe2(error_pipe, O_CLOEXEC) != 0) {
    return run;
  }
  std::vector<std::string> argv_storage = options.command_prefix;
  // The prefix goes first: prefix {"nice"} and args {"-x"} run nice with the path and -x as its
  // arguments.
  argv_storage.push_back(path);
  argv_storage.insert(argv_storage.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  argv.reserve(argv_storage.size() + 1);
  // These pointers refer into argv_storage, which must not change from here on.
  for (std::string& arg : argv_storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const Stream stdin_kind = options.stdin_kind;
  const Stream stdout_kind = options.stdout_kind;

  if (options.nonblocking_pipes) {
    // The flag belongs to the open pipe end, not to the descriptor, so the child's copy has it
    // too.
    fcntl(in_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(out_pipe[1], F_SETFL, O_NONBLOCK);
  }
  pid_t pid = fork();
  if (pid == 0) {
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // The program then starts in a directory that no longer exists. It has to be empty, and its
    // path absolute, as a relative one would now be looked up from inside it.
    if (options.remove_cwd && rmdir(options.cwd.c_str()) != 0) _exit(126);
    if (!BindStream(STDIN_FILENO, stdin_kind, options.stdin_path, in_pipe[0]) ||
        !BindStream(STDOUT_FILENO, stdout_kind, options.stdout_path, out_pipe[1]) ||
        (options.capture_errors && dup2(error_pipe[1], STDERR_FILENO) < 0)) {
      _exit(126);
    }
    // SIGPIPE at its default action and no signal blocked, as a shell starts a program.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const std::string& setting : options.environment)
      putenv(const_cast<char*>(setting.c_str()));
    if (options.command_prefix.empty()) {
      execv(path.c_str(), argv.data());
    } else {
      execvp(argv[0], argv.data());
    }
    _exit(127);
  }
  // The read ends report end of file only when all write ends are closed, the parent's included.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(error_pipe[1]);
  int error_fd = error_pipe[0];
  if (!options.capture_errors) {
    close(error_fd);
    error_fd = -1;
  }
  // Feed standard input and collect standard output together, so neither pipe can fill up.
  signal(SIGPIPE, SIG_IGN);
  std::size_t fed = 0;
  int in_fd = in_pipe[1];
  // A blocking write of a large input could hang while the program itself waits for its output to
  // be read.
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  // With no input the pipe is closed at once, and the program reads end of file.
  if (stdin_kind != Stream::kPipe || options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  int out_fd = out_pipe[0];
  if (stdout_kind != Stream::kPipe || options.output_limit == std::size_t{0}) {
    close(out_fd);
    out_fd = -1;
  }
  const std::size_t limit = options.output_limit.value_or(SIZE_MAX);
  // The delay comes before the deadline is set, so it does not use up the timeout.
  if (options.pipe_delay_ms > 0) usleep(static_cast<useconds_t>(options.pipe_delay_ms) * 1000);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(options.timeout_seconds * 1000));
  int wstatus = 0;
  rusage usage{};
  bool reaped = false;
  char buffer[65536];
  while (!reaped) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) {
      // The loop below still reaps the child, and a run killed here reports SIGKILL as its signal.
      kill(pid, SIGKILL);
      break;
    }
    // While standard output is open its end tells when the program is done; after that the
    // program is polled for every few milliseconds.
    pollfd fds[3];
    nfds_t count = 0;
    int out_index = -1, in_index = -1, error_index = -1;
    if (out_fd >= 0) {
      out_index = static_cast<int>(count);
      fds[count++] = {out_fd, POLLIN, 0};
    }
    if (in_fd >= 0) {
      in_index = static_cast<int>(count);
      fds[count++] = {in_fd, POLLOUT, 0};
    }
    if (error_fd >= 0) {
      error_index = static_cast<int>(count);
      fds[count++] = {error_fd, POLLIN, 0};
    }
    if (poll(fds, count, out_fd >= 0 || error_fd >= 0 ? left : std::min(left, 5)) < 0 &&
        errno != EINTR)
      break;
    if (out_index >= 0 && fds[out_index].revents) {
      // With a limit of 100 and 60 bytes held, at most 40 are read. This cannot be 0, as the pipe
      // is closed once the limit is reached.
      std::size_t wanted = std::min(sizeof buffer, limit - run.output.size());
      ssize_t n = read(out_fd, buffer, wanted);
      if (n > 0) run.output.append(buffer, static_cast<std::size_t>(n));
      if ((n == 0 || (n < 0 && errno != EINTR)) || run.output.size() >= limit) {
        close(out_fd);
        out_fd = -1;
      }
    }
    if (error_index >= 0 && fds[error_index].revents) {
      ssize_t n = read(error_fd, buffer, sizeof buffer);
      if (n > 0) run.errors.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR)) {
        close(error_fd);
        error_fd = -1;
      }
    }
    if (in_index >= 0 && fds[in_index].revents) {
      ssize_t n = write(in_fd, options.input.data() + fed, options.input.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      // A full pipe is tried again later; another error, such as EPIPE when the program has closed
      // its input, just ends the feeding. Closing after the last byte gives the program its end of
      // file.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || fed == options.input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    // Reaping waits for both outputs to end, so a background process that keeps one open holds the
    // run until the timeout.
    if (out_fd < 0 && error_fd < 0) reaped = wait4(pid, &wstatus, WNOHANG, &usage) == pid;
  }
  if (in_fd >= 0) close(in_fd);
  if (out_fd >= 0) close(out_fd);
  if (error_fd >= 0) close(error_fd);
  while (!reaped) {
    reaped = wait4(pid, &wstatus, 0, &usage) == pid || errno != EINTR;
  }
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
  // Linux gives ru_maxrss in KiB.
  run.max_rss_kib = usage.ru_maxrss;
  return run;
}

const std::string& CreatestPath() {
  static const std::string path = CREATEST_PATH;
  return path;
}

std::string CreacheckPath() {
  const std::string& createst = CreatestPath();
  // Replaces the last part of the path: "out/createst" gives "out/creacheck". Without a slash,
  // npos + 1 wraps to 0 and the bare name is left.
  return createst.substr(0, createst.rfind('/') + 1) + "creacheck";
}

const std::string& SourceDir() {
  static const std::string path = SOURCE_DIR;
  return path;
}

}  // namespace testing_support

// Times two commands as whole processes, in turn, with no shell between them and the timer:
// each run is started with its standard input read from a file and its standard output and
// error thrown away, and lasts from the start to the moment it has been waited for. A short
// run (a few milliseconds) is timed more faithfully so than through a shell, whose own start
// is then as long as the run and has to be subtracted again.
//
// Usage: bench_pair_timer RUNS INPUT TIMES_A TIMES_B -- COMMAND_A [ARG ...] -- COMMAND_B [ARG ...]
//   Runs each command RUNS times after two runs not counted, A then B, then B then A, and so
//   on, so that a change in the machine's speed falls on both alike; appends the seconds of
//   each counted run, one a line, to TIMES_A and TIMES_B. The commands are looked up in PATH.
//   Exits 1 when a command cannot be started or does not exit with status 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what, const char* name) {
  std::fprintf(stderr, "bench_pair_timer: %s %s: %s\n", what, name, std::strerror(errno));
  std::exit(1);
}

// Runs argv once with input on standard input; returns its time in seconds.
double RunOnce(char* const* argv, const char* input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    errno = error;
    Fail("cannot start", argv[0]);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("cannot wait for", argv[0]);
  }
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "bench_pair_timer: %s did not exit with status 0\n", argv[0]);
    std::exit(1);
  }
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // The two commands follow the first and the second "--".
  std::vector<char*> commands[2];
  int part = -1;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0 && part < 1) {
      ++part;
    } else if (part >= 0) {
      commands[part].push_back(argv[i]);
    }
  }
  int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  if (argc < 5 || std::strcmp(argv[5], "--") != 0 || runs <= 0 || commands[0].empty() ||
      commands[1].empty()) {
    std::fprintf(stderr,
                 "usage: bench_pair_timer RUNS INPUT TIMES_A TIMES_B -- COMMAND_A [ARG ...] "
                 "-- COMMAND_B [ARG ...]\n");
    return 2;
  }
  const char* input = argv[2];
  std::FILE* times[2] = {std::fopen(argv[3], "a"), std::fopen(argv[4], "a")};
  if (times[0] == nullptr) Fail("cannot open", argv[3]);
  if (times[1] == nullptr) Fail("cannot open", argv[4]);
  for (auto& command : commands) command.push_back(nullptr);

  for (int warmup = 0; warmup < 2; ++warmup) {
    for (const auto& command : commands) RunOnce(command.data(), input);
  }
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      int which = run % 2 == 0 ? turn : 1 - turn;
      double seconds = RunOnce(commands[which].data(), input);
      std::fprintf(times[which], "%.9f\n", seconds);
    }
  }
  for (std::FILE* file : times) {
    if (std::fclose(file) != 0) Fail("cannot write", "times");
  }
  return 0;
}

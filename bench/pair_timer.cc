// Times two commands as whole processes, in turn, with no shell between them and the timer.
//
// Each run is started in its folder, with its standard input read from a file and its
// standard output and error thrown away, and lasts from its start until it has been waited
// for. The two commands run A B, then B A, and so on, so that a change in the machine's speed
// falls on both alike, run by run. No shell is started, so a run of a few milliseconds is
// timed as faithfully as a long one.
//
// Usage: bench_pair_timer RUNS -- [--statuses=LIST] FOLDER INPUT TIMES COMMAND [ARG ...]
//                              -- [--statuses=LIST] FOLDER INPUT TIMES COMMAND [ARG ...]
//   Runs each command RUNS times after two runs not counted, in FOLDER (INPUT is read from
//   there); appends the seconds of each counted run, one a line, to TIMES. COMMAND is looked
//   up in PATH. LIST is the exit statuses that count as success for that command, separated by
//   commas (default 0). Exits 1 when a command cannot be started or exits with another status.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct Command {
  std::array<bool, 256> accepted{};  // by exit status
  const char* folder;
  const char* input;
  std::FILE* times;
  std::vector<char*> argv;
};

[[noreturn]] void Fail(const char* what, const char* name) {
  std::fprintf(stderr, "bench_pair_timer: %s %s: %s\n", what, name, std::strerror(errno));
  std::exit(1);
}

// Runs the command once; returns its time in seconds.
double RunOnce(const Command& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, command.folder);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, command.input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* const* argv = command.argv.data();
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
  if (!WIFEXITED(status) || !command.accepted[WEXITSTATUS(status)]) {
    std::fprintf(stderr, "bench_pair_timer: %s in %s did not exit with an accepted status\n",
                 argv[0], command.folder);
    std::exit(1);
  }
  return std::chrono::duration<double>(end - start).count();
}

// Reads a list of exit statuses (0..255) separated by commas into accepted.
bool ReadStatuses(const char* list, std::array<bool, 256>& accepted) {
  accepted.fill(false);
  while (true) {
    char* end;
    long status = std::strtol(list, &end, 10);
    if (end == list || status < 0 || status > 255) return false;
    accepted[static_cast<std::size_t>(status)] = true;
    if (*end == '\0') return true;
    if (*end != ',') return false;
    list = end + 1;
  }
}

// Reads one command's part of the arguments, from argv[at] (after its "--") up to the next
// "--" or the end; returns false when it is too short or its statuses cannot be read.
bool ReadCommand(int argc, char** argv, int& at, Command& command) {
  constexpr std::string_view kStatuses = "--statuses=";
  command.accepted[0] = true;
  if (at < argc && std::string_view(argv[at]).substr(0, kStatuses.size()) == kStatuses) {
    if (!ReadStatuses(argv[at] + kStatuses.size(), command.accepted)) return false;
    ++at;
  }
  int begin = at;
  while (at < argc && std::strcmp(argv[at], "--") != 0) ++at;
  if (at - begin < 4) return false;
  command.folder = argv[begin];
  command.input = argv[begin + 1];
  command.times = std::fopen(argv[begin + 2], "a");
  if (command.times == nullptr) Fail("cannot open", argv[begin + 2]);
  for (int i = begin + 3; i < at; ++i) command.argv.push_back(argv[i]);
  command.argv.push_back(nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 0;
  Command commands[2];
  int at = 3;
  bool usable = runs > 0 && argc > 2 && std::strcmp(argv[2], "--") == 0 &&
                ReadCommand(argc, argv, at, commands[0]) && at < argc &&
                ReadCommand(argc, argv, ++at, commands[1]) && at == argc;
  if (!usable) {
    std::fprintf(stderr,
                 "usage: bench_pair_timer RUNS -- PART -- PART\n"
                 "  PART: [--statuses=LIST] FOLDER INPUT TIMES COMMAND [ARG ...], one command\n"
                 "  LIST: the exit statuses that count as success, as 0,1 (default 0)\n");
    return 2;
  }
  for (int warmup = 0; warmup < 2; ++warmup) {
    for (const Command& command : commands) RunOnce(command);
  }
  for (int run = 0; run < runs; ++run) {
    for (int turn = 0; turn < 2; ++turn) {
      const Command& command = commands[run % 2 == 0 ? turn : 1 - turn];
      std::fprintf(command.times, "%.9f\n", RunOnce(command));
    }
  }
  for (const Command& command : commands) {
    if (std::fclose(command.times) != 0) Fail("cannot write", "times");
  }
  return 0;
}

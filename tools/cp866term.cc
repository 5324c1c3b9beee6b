// cp866term: runs a console program on a pseudo-terminal and translates between code page 866
// (what the program reads and writes) and UTF-8 (what the user's terminal shows and types).
//
//   cp866term PROGRAM [ARG...]
//
// The program gets a terminal of its own, in line mode, with the settings and window size of
// the user's terminal; the user's terminal is in raw mode for as long as the program runs, so
// every key, Ctrl-C and Ctrl-Z included, reaches the program's terminal unchanged except for
// its encoding, and that terminal turns them into the program's signals. A typed character
// that code page 866 lacks is dropped: it never turns into bytes that could act as keys. A
// window resize is passed on.
//
// With standard input not a terminal (keys piped in), the keys are bytes, not typing: the
// program reads them from a pipe, each byte as it is (converted to code page 866) and none
// acting as an edit, a signal or a stop, and the end of standard input is the end of its
// input. Its terminal then has the system's default settings without echo, and the window
// size of the terminal on standard output, if any. With standard output not a terminal, the
// program's terminal adds no CR before a line feed: the transcript is the program's output,
// converted. Every byte passes in both directions however much is piped.
//
// cp866term ends when the program has ended and all of its output is written, with the
// program's exit status (128 + the signal's number when a signal ended it); a process that the
// program left running on its terminal is given a quarter of a second at most (tools/relay.h).
// It leaves the user's terminal as it found it on every way out: a signal that ends cp866term
// (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, ...) first restores it and then ends cp866term by
// the same signal, and its program then gets SIGHUP from its closed terminal.
//
// Stopping: cp866term and its program stop and continue as one job. The program runs as the
// foreground job of its own terminal (tools/program_session.h), so a Ctrl-Z typed to it stops
// it as on any terminal, unless it handles Ctrl-Z itself (as a shell does for its own jobs).
// When the program stops, cp866term restores the user's terminal and stops itself, so that the
// shell gets the terminal back and reports the job stopped; the same happens when cp866term
// itself gets SIGTSTP (the program then runs on until it waits for a key or fills its
// terminal). On SIGCONT (fg) cp866term takes raw mode again, passes the current window size
// on, and continues the program if it was stopped. Without a job-control shell (an orphaned
// process group) the system ignores cp866term's stop, and the program is continued at once.
//
// Exit status of its own: 2 when no program is given (with a usage line), when the system
// cannot convert code page 866 or cp866term cannot set itself up or write its output; 127 when
// the program cannot be run. Every such mistake is told on standard error.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "runtime/code_page.h"
#include "tools/program_input.h"
#include "tools/program_session.h"
#include "tools/relay.h"
#include "tools/signals.h"
#include "tools/user_terminal.h"

namespace {

constexpr int kFailed = 2;

// Opens standard input, output and error on /dev/null when they are closed, so that no
// descriptor cp866term opens takes their place. Output is opened for reading only: writing
// to it fails, as it would have.
void OpenClosedStandardFiles() {
  const int modes[] = {O_RDONLY, O_RDONLY, O_WRONLY};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", modes[fd]);
  }
}

int ExitStatus(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  OpenClosedStandardFiles();
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: cp866term PROGRAM [ARG...]\n"
                 "Runs PROGRAM on a terminal of its own, showing its code page 866 output as "
                 "UTF-8\nand passing the keys typed to it in code page 866.\n");
    return kFailed;
  }
  std::optional<runtime::CodePageConverter> to_utf8 =
      runtime::CodePageConverter::Open(runtime::Conversion::kCp866ToUtf8);
  std::optional<runtime::CodePageConverter> to_cp866 =
      runtime::CodePageConverter::Open(runtime::Conversion::kUtf8ToCp866);
  if (!to_utf8 || !to_cp866) {
    std::fprintf(stderr, "cp866term: this system cannot convert code page 866\n");
    return kFailed;
  }
  const bool keys_typed = user_terminal::Save();
  if (!signals::Install()) {
    std::fprintf(stderr, "cp866term: cannot set up its signals: %s\n", std::strerror(errno));
    return kFailed;
  }
  winsize size{};
  ProgramSetup setup;
  setup.mode = user_terminal::Saved();
  if (user_terminal::WindowSize(size)) setup.size = &size;
  setup.keys_piped = !keys_typed;
  setup.output_as_written = isatty(STDOUT_FILENO) == 0;
  int status = kFailed;
  std::optional<ProgramSession> program = StartProgram(argv + 1, setup, status);
  if (!program) return status;

  user_terminal::MakeRaw();
  RelayEnd end = Relay(*program, std::move(*to_utf8), ProgramInput(std::move(*to_cp866)));
  user_terminal::Restore();
  close(program->master);
  if (!end.failure.empty()) {
    std::fprintf(stderr, "cp866term: %s\n", end.failure.c_str());
    return kFailed;
  }
  return ExitStatus(end.wait_status);
}

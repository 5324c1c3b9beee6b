// Running the built program as a separate process, as a user would.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int status = -1;       // exit status, or -1 when the process did not exit normally
  int signal = 0;        // the signal that ended it, or 0
  std::string output;    // every byte written to standard output (that the test read)
  std::string errors;    // and to standard error, with ProgramOptions::capture_errors
  long max_rss_kib = 0;  // the process's peak resident memory, in KiB
};

// What standard input or standard output is bound to.
enum class Stream {
  kPipe,    // a pipe to or from the test (the default)
  kNull,    // /dev/null
  kClosed,  // no descriptor at all
  kPath,    // the file or device at the given path (a folder is opened read-only)
};

struct ProgramOptions {
  std::string cwd;                // the folder to run in
  std::string input;              // the bytes on standard input (a pipe, closed after them)
  std::vector<std::string> args;  // arguments after the program's own name
  // NAME=VALUE settings added to the environment the program inherits, e.g. "LC_ALL=C".
  std::vector<std::string> environment;
  double timeout_seconds = 60;  // the process is killed after this long
  // Collects standard error into ProgramRun::errors; otherwise it is the test's own.
  bool capture_errors = false;

  Stream stdin_kind = Stream::kPipe;
  std::string stdin_path;  // for Stream::kPath
  Stream stdout_kind = Stream::kPipe;
  std::string stdout_path;  // for Stream::kPath
  // With a pipe on standard output: the test reads this many bytes and then closes its end,
  // as a reader that quits early does (0 closes it before the program writes anything).
  std::optional<std::size_t> output_limit;
  // Runs the program through this command, e.g. {"setpriv", "--reuid=65534", ...}; the
  // program's path and arguments follow it. Looked up on PATH.
  std::vector<std::string> command_prefix;
  // Makes the program's ends of the standard input and output pipes non-blocking, as a parent
  // process sometimes leaves them, and lets the test wait this long before it starts feeding
  // input and reading output, so that the program meets an empty or full pipe.
  bool nonblocking_pipes = false;
  int pipe_delay_ms = 0;
  // Removes the folder the program runs in (cwd, which must be empty then) just before the
  // program starts, so that its current folder no longer exists.
  bool remove_cwd = false;
};

// Runs the program at path and returns what it wrote and how it ended.
ProgramRun RunProgram(const std::string& path, const ProgramOptions& options);

// The path of the built createst program.
const std::string& CreatestPath();

// The path of the built creacheck program, which is built beside createst.
std::string CreacheckPath();

// The project's source folder (where data/ and tests/ are).
const std::string& SourceDir();

}  // namespace testing_support

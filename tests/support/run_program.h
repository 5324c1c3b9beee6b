// Running the built program as a separate process, as a user would.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int status = -1;     // exit status, or -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, or 0
  std::string output;  // every byte written to standard output
};

struct ProgramOptions {
  std::string cwd;                // the folder to run in
  std::string input;              // the bytes on standard input (a pipe, closed after them)
  bool stdin_null = false;        // read standard input from /dev/null instead of a pipe
  std::vector<std::string> args;  // arguments after the program's own name
  double timeout_seconds = 60;    // the process is killed after this long
};

// Runs the program at path and returns what it wrote and how it ended.
ProgramRun RunProgram(const std::string& path, const ProgramOptions& options);

// The path of the built createst program.
const std::string& CreatestPath();

// The project's source folder (where data/ and tests/ are).
const std::string& SourceDir();

}  // namespace testing_support

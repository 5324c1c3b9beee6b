/*
 * Calls the program's body inside a handler that turns a RunFailure into a report and status 1.
 * RunProgram sets up the signal and the console first, because RunAttached already relies on an
 * attached console.
 */
#include "runtime/program.h"

#include <csignal>

#include "runtime/console.h"
#include "runtime/failure.h"

namespace runtime {

std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // A path ending in a slash gives an empty name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int RunAttached(std::string_view module, int (*body)()) {
  try {
    int status = body();
    console::Flush();
    return status;
  } catch (const RunFailure& failure) {
    console::WriteLastWords(FailureReport(failure, module));
    return 1;
  }
}

int RunProgram(const char* argv0, int (*body)()) {
  std::signal(SIGPIPE, SIG_IGN);
  console::AttachStandardStreams();
  std::string_view module = BaseName(argv0 != nullptr ? argv0 : "");
  return RunAttached(module, body);
}

}  // namespace runtime

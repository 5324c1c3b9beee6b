// Failures that end a run early, and the report the user sees for them.
//
// A failure is raised as a RunFailure exception; the program frame (program.h) catches it,
// writes the report to standard output as far as that still works, and exits with status 1.
// The report reads
//   Exception KIND in module MODULE at ADDRESS.<LF>MESSAGE.<CR><LF>
// where ADDRESS is the code address of the place that raised the failure, as 8 upper-case
// hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// The places that raise failures; each has a fixed code address of its own.
enum class FailSite : uint32_t {
  kOpenFile = 0x00401C2E,
  kReadFile = 0x00401D47,
  kTextInteger = 0x00402A13,
  kConsoleWrite = 0x00403B58,
  kConsoleRead = 0x00403C71,
  kEffectValue = 0x00405E9A,
};

struct RunFailure {
  std::string kind;     // "EInOutError" or "EConvertError"
  std::string message;  // without the final full stop
  FailSite site;
};

// Ends the run with an I/O failure of the given code (io_error.h).
[[noreturn]] void FailIo(int code, FailSite site);

// Ends the run with the I/O failure for a system error number (errno).
[[noreturn]] void FailSystem(int error, FailSite site);

// Ends the run because token is not a valid integer: "'TOKEN' is not a valid integer value".
[[noreturn]] void FailConvert(std::string_view token, FailSite site);

// Returns the bytes of the report for failure, naming the module (the program's file name).
std::string FailureReport(const RunFailure& failure, std::string_view module);

}  // namespace runtime

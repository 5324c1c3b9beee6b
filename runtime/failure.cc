/*
 * Raises failures as RunFailure exceptions and turns a caught one into the bytes of its report. An
 * errno is first mapped to a code and then takes the same path as a code given directly, so both
 * get their text from IoMessage.
 */
#include "runtime/failure.h"

#include <cstdio>

#include "runtime/io_error.h"

namespace runtime {

void FailIo(int code, FailSite site) { throw RunFailure{"EInOutError", IoMessage(code), site}; }

void FailSystem(int error, FailSite site) { FailIo(IoCodeForErrno(error), site); }

void FailConvert(std::string_view token, FailSite site) {
  std::string message;
  message.reserve(token.size() + 32);
  message.append("'").append(token).append("' is not a valid integer value");
  throw RunFailure{"EConvertError", std::move(message), site};
}

std::string FailureReport(const RunFailure& failure, std::string_view module) {
  // Room for eight digits and the terminating zero.
  char address[9];
  std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(failure.site));
  std::string report;
  report.reserve(failure.message.size() + module.size() + 64);
  report.append("Exception ").append(failure.kind).append(" in module ").append(module);
  report.append(" at ").append(address).append(".\n");
  report.append(failure.message);
  // A message that already ends in a full stop gets no second one, and an empty message gets none.
  if (!failure.message.empty() && failure.message.back() != '.') report.push_back('.');
  report.append("\r\n");
  return report;
}

}  // namespace runtime

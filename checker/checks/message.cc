#include "checker/checks/message.h"

namespace checker {
namespace {

Message Between(char mark, std::string_view bytes) {
  const std::string quote(1, mark);
  if (bytes.size() <= kLongestQuote) return quote + Message::Data(bytes) + quote;
  return quote + Message::Data(bytes.substr(0, kLongestQuote - 3)) + "..." + quote;
}

}  // namespace

Message Quoted(std::string_view bytes) { return Between('\'', bytes); }

Message DoubleQuoted(std::string_view bytes) { return Between('"', bytes); }

}  // namespace checker

/*
 * Puts data bytes between marks that stay separate pieces, as words.
 */
#include "checker/checks/message.h"

namespace checker {
namespace {

Message Between(char mark, DataFile file, std::string_view bytes) {
  const std::string quote(1, mark);
  if (bytes.size() <= kLongestQuote) return quote + Message::Data(file, bytes) + quote;
  // 57 bytes and the dots make 60, the length of the longest uncut quote.
  return quote + Message::Data(file, bytes.substr(0, kLongestQuote - 3)) + "..." + quote;
}

}  // namespace

Message Quoted(DataFile file, std::string_view bytes) { return Between('\'', file, bytes); }

Message DoubleQuoted(DataFile file, std::string_view bytes) { return Between('"', file, bytes); }

}  // namespace checker

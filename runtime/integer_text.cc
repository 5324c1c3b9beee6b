/*
 * Converts a text to a 32-bit integer, choosing hexadecimal or decimal by the first characters
 * after the leading spaces. Both digit parsers refuse an empty string, so a lone sign or prefix is
 * invalid, and both give up at the first character that is not a digit.
 */
#include "runtime/integer_text.h"

namespace runtime {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    // Leading zeros are not counted: $0000000001 is 1, but a ninth significant digit is refused
    // before the shift would push bits out of value.
    if (significant > 0 || d != 0) {
      if (++significant > 8) return std::nullopt;
    }
    value = value << 4 | static_cast<uint32_t>(d);
  }
  // The top bit becomes the sign: $FFFFFFFF gives -1.
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // The magnitude is kept below 2^32 by stopping as soon as it leaves the 32-bit range.
  const int64_t limit = negative ? int64_t{2147483648} : int64_t{2147483647};
  int64_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<int32_t> ParseIntegerText(std::string_view text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  switch (text[0]) {
    case '$':
    case 'x':
    case 'X':
      return ParseHex(text.substr(1));
    case '+':
      return ParseDecimal(text.substr(1), false);
    case '-':
      return ParseDecimal(text.substr(1), true);
    case '0':
      // Without an x after it, the 0 is an ordinary digit, so 0 and 007 go on to the decimal
      // parser.
      if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return ParseHex(text.substr(2));
      break;
    default:
      break;
  }
  return ParseDecimal(text, false);
}

}  // namespace runtime

// Fuzzes the integer text form.
//
// Two checks per input. First, the input read as text must convert exactly as a plain
// reference reading of the form says: to the same 32-bit value, or not at all. Second, a
// 32-bit value taken from the input's first bytes, written in decimal or in a hexadecimal form
// chosen by the next bytes (prefix, letter case, leading zeros, leading spaces, a '+' sign),
// must convert back to itself.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "runtime/integer_text.h"

namespace {

using fuzz_support::Check;

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned HexValue(char c) {
  if (IsDecimal(c)) return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The value the text stands for, by a reading written apart from the one under test.
std::optional<int32_t> Reference(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool hex = false, negative = false;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
    hex = true;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    text.remove_prefix(2);
  } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (hex ? !IsHex(c) : !IsDecimal(c)) return std::nullopt;
  }
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  if (hex) {
    if (text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) value = value * 16 + HexValue(c);
    return static_cast<int32_t>(value);
  }
  if (text.size() > 10) return std::nullopt;
  int64_t magnitude = 0;
  for (char c : text) magnitude = magnitude * 10 + (c - '0');
  int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string Written(int32_t value, const uint8_t* choice) {
  std::string text(choice[0] % 4, ' ');
  unsigned form = choice[1] % 8;
  std::string zeros(choice[2] % 12, '0');
  char digits[16];
  if (form < 2) {
    if (form == 1 && value >= 0) text += '+';
    if (value < 0) text += '-';
    int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(magnitude));
    return text + zeros + digits;
  }
  static const char* const kPrefixes[] = {"$", "x", "X", "0x", "0X", "$"};
  text += kPrefixes[form - 2];
  std::snprintf(digits, sizeof digits, choice[3] % 2 ? "%X" : "%x", static_cast<uint32_t>(value));
  return text + zeros + digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text = fuzz_support::AsText(data, size);
  std::optional<int32_t> got = runtime::ParseInteger(text);
  std::optional<int32_t> want = Reference(text);
  Check(got.has_value() == want.has_value(), "the text converts where it must not, or back");
  if (got) Check(*got == *want, "the text converts to the wrong value");

  if (size >= 8) {
    int32_t value;
    std::memcpy(&value, data, sizeof value);
    std::string written = Written(value, data + 4);
    std::optional<int32_t> back = runtime::ParseInteger(written);
    Check(back.has_value() && *back == value, "a written value does not convert back");
  }
  return 0;
}

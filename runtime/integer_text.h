// The integer text form shared by both data files.
//
// Accepted: optional leading spaces (code 32 only), then either an optional sign followed by
// decimal digits in the range -2147483648..2147483647, or, with no sign, a hexadecimal prefix
// ('$', 'x', 'X', '0x', '0X') followed by hexadecimal digits of either case, with any number of
// leading zeros and at most 8 significant digits, whose 32 bits are read as a signed value.
// The whole text must be consumed; anything else is invalid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime {

// Returns the value of text, or nothing when text is not in the integer text form, whatever
// its shape.
std::optional<int32_t> ParseIntegerText(std::string_view text);

// The same. The common shape, a few decimal digits with an optional sign, is converted here in
// line (up to 9 digits cannot leave the 32-bit range), where the caller's code keeps the
// result in registers; every other shape goes to ParseIntegerText.
inline std::optional<int32_t> ParseInteger(std::string_view text) {
  const std::size_t size = text.size();
  if (size - 1 < 10) {
    const char* p = text.data();
    std::size_t i = p[0] == '-' || p[0] == '+' ? 1 : 0;
    if (size - i - 1 < 9) {
      uint32_t value = 0;
      for (; i < size; ++i) {
        uint32_t digit = static_cast<uint32_t>(static_cast<unsigned char>(p[i])) - '0';
        if (digit > 9) break;
        value = value * 10 + digit;
      }
      if (i == size)
        return p[0] == '-' ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
    }
  }
  return ParseIntegerText(text);
}

}  // namespace runtime

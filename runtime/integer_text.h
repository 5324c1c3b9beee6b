// The integer text form shared by both data files.
//
// Accepted: optional leading spaces (code 32 only), then either an optional sign followed by
// decimal digits in the range -2147483648..2147483647, or, with no sign, a hexadecimal prefix
// ('$', 'x', 'X', '0x', '0X') followed by hexadecimal digits of either case, with any number of
// leading zeros and at most 8 significant digits, whose 32 bits are read as a signed value.
// The whole text must be consumed; anything else is invalid.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace runtime {

// Returns the value of text, or nothing when text is not in the integer text form.
std::optional<int32_t> ParseInteger(std::string_view text);

}  // namespace runtime

// Blanks: every code up to 32 (space, tab, the line breaks, Ctrl-Z and the other control
// codes). A blank ends a word or a value of the stat file and a plain token of the question
// file.
#pragma once

#include <cstdint>

namespace runtime {

inline constexpr uint8_t kLastBlank = ' ';

constexpr bool IsBlank(uint8_t c) { return c <= kLastBlank; }
constexpr bool IsBlank(char c) { return IsBlank(static_cast<uint8_t>(c)); }

}  // namespace runtime

// The keys a question with options waits for.
//
// The options listed under a question are chosen by key: '1' the first, '2' the second, and on
// up the character codes (':' the tenth, 'A' the seventeenth), so that the last key, code 255,
// chooses the 207th; options past it are listed but never chosen. Escape ends the run. Every
// other key is ignored.
#pragma once

#include <cstdint>

namespace interview {

inline constexpr uint8_t kEscape = 27;

inline constexpr uint8_t kFirstOptionKey = '1';
inline constexpr int32_t kMostChoosableOptions = 256 - kFirstOptionKey;

// The key that chooses the option at position (0 the first), which must be below
// kMostChoosableOptions.
constexpr char OptionKey(int32_t position) { return static_cast<char>(kFirstOptionKey + position); }

// The position of the option that key chooses when listed options are shown, or -1 when it
// chooses none.
constexpr int32_t ChosenOption(uint8_t key, int32_t listed) {
  int32_t position = key - kFirstOptionKey;
  return position >= 0 && position < listed ? position : -1;
}

}  // namespace interview

// Ctrl-Z, the character that ends text input: console input and text files end at their first
// Ctrl-Z, whatever follows it.
#pragma once

#include <cstdint>

namespace runtime {

inline constexpr uint8_t kCtrlZ = 26;

}  // namespace runtime

// Compile-time conversion of the program's own Russian texts to code page 866 bytes.
//
// The texts are written in the source as ordinary UTF-8 literals so they stay readable;
// Cp866("...") turns one into its code page 866 bytes while compiling. Only ASCII and the
// Russian alphabet (with Ё and ё) are accepted: any other character stops the compilation.
#pragma once

#include <cstddef>
#include <string_view>

namespace runtime {

template <std::size_t Capacity>
struct Cp866Text {
  char bytes[Capacity] = {};
  std::size_t size = 0;

  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }
};

namespace cp866_detail {

consteval char FromCyrillic(unsigned code_point) {
  if (code_point >= 0x410 && code_point <= 0x43F)
    return static_cast<char>(0x80 + code_point - 0x410);
  if (code_point >= 0x440 && code_point <= 0x44F)
    return static_cast<char>(0xE0 + code_point - 0x440);
  if (code_point == 0x401) return static_cast<char>(0xF0);
  if (code_point == 0x451) return static_cast<char>(0xF1);
  throw "character outside code page 866 Russian letters";
}

}  // namespace cp866_detail

template <std::size_t N>
consteval Cp866Text<N> Cp866(const char (&utf8)[N]) {
  Cp866Text<N> text;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      text.bytes[text.size++] = static_cast<char>(lead);
    } else if ((lead & 0xE0) == 0xC0 && i + 2 < N) {
      unsigned trail = static_cast<unsigned char>(utf8[++i]);
      text.bytes[text.size++] = cp866_detail::FromCyrillic((lead & 0x1Fu) << 6 | (trail & 0x3Fu));
    } else {
      throw "character outside code page 866 Russian letters";
    }
  }
  return text;
}

}  // namespace runtime

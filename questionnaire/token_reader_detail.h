// The token reader's fast way, in line for the loader's loop: machinery behind token_reader.h,
// which is the interface.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "questionnaire/token_reader.h"
#include "runtime/byte_file.h"
#include "runtime/byte_scan.h"

namespace creaques {
namespace detail {

// ReadToken's way for a quoted or bracketed text whose opening byte is Next()[first], after
// blanks only: read where it lies when all of it is buffered, otherwise as ReadOtherToken.
std::string_view ReadTextToken(runtime::ByteFile& file, std::size_t first, std::string& storage,
                               uint64_t& start);

// ReadToken's way, step by step, for every other token not found whole in the buffered bytes'
// first window: long words, words cut by the end of the buffered bytes, tokens after long
// blanks, the end of the file.
std::string_view ReadOtherToken(runtime::ByteFile& file, std::string& storage, uint64_t& start);

}  // namespace detail

inline std::string_view ReadToken(runtime::ByteFile& file, std::string& storage, uint64_t& start) {
  // A word or a delimiter, and the byte after a word, within the next 32 buffered bytes, found
  // from two masks of one 32-byte load without loading the bytes one by one: the blanks, and
  // the bytes that end a word without being blanks (quotes, ',' and ':' ';' '<' '=').
  const uint8_t* next = file.Next();
  const std::size_t available = file.Available();
  if (available == 0) return detail::ReadOtherToken(file, storage, start);
  runtime::Block32 window = runtime::Block32::Load(next);
  uint32_t blank = window.AtMost(' ');
  uint32_t special = window.InRangeOrEqual(':', '=', '"', '\'', ',');
  if (blank == ~uint32_t{0}) return detail::ReadOtherToken(file, storage, start);  // long blanks
  std::size_t first = static_cast<std::size_t>(std::countr_zero(~blank));
  if (first >= available) return detail::ReadOtherToken(file, storage, start);
  std::size_t end;
  std::size_t used;
  if ((special >> first & 1) == 0) {
    // A word: it runs to the next blank or special byte.
    uint32_t stops = (blank | special) & (~uint32_t{0} << first);
    if (stops == 0)
      return detail::ReadOtherToken(file, storage, start);  // it goes on past the window
    end = static_cast<std::size_t>(std::countr_zero(stops));
    if (end >= available) return detail::ReadOtherToken(file, storage, start);  // past the buffer
    if ((blank >> end & 1) != 0) {
      used = end + 1;  // the blank after it is taken
    } else if (next[end] == '"' || next[end] == '\'') {
      return detail::ReadOtherToken(file, storage, start);  // a quote opens inside the word
    } else {
      used = end;  // a delimiter or '<' begins the next token
    }
  } else if (IsDelimiter(next[first])) {
    end = used = first + 1;
  } else {
    return detail::ReadTextToken(file, first, storage, start);  // a quoted or bracketed text
  }
  start = file.Position() + first;
  file.Take(used);
  return std::string_view(reinterpret_cast<const char*>(next + first), end - first);
}

}  // namespace creaques

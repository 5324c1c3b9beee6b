// The fast ways of the text file readers, in line for the loaders' loops: machinery behind
// text_file.h, which is the interface.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/blank.h"
#include "runtime/byte_scan.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"
#include "runtime/io_error.h"
#include "runtime/text_file.h"

namespace runtime {
namespace detail {

// Where FindBufferedWord finds a word: Next()[blanks .. blanks + length); ends_file tells
// whether the character after it is the Ctrl-Z that ends the file rather than a blank.
struct BufferedWord {
  std::size_t blanks;
  std::size_t length;
  bool ends_file;
};

// Finds the next word (a run of characters above code 32) among the buffered characters of
// file in the common case: the blanks before it, the word (at most 16 characters) and the
// character after it (a blank or the Ctrl-Z that ends the file) all lie in the next 32
// buffered characters, and the file has not ended before it. Then fills word and returns
// true; otherwise returns false. Takes nothing. Everything is read off one load of 32 bytes,
// so that the next word can start as soon as this one is found.
inline bool FindBufferedWord(const TextFile& file, BufferedWord& word) {
  std::size_t available = file.Available();
  if (available == 0) return false;
  Block32 window = Block32::Load(file.Next());
  uint32_t blank = window.AtMost(kLastBlank);  // a Ctrl-Z among them
  uint32_t ctrl_z = window.Equal(kCtrlZ);
  uint32_t word_or_end = ~blank | ctrl_z;
  if (word_or_end == 0) return false;
  std::size_t start = static_cast<std::size_t>(std::countr_zero(word_or_end));
  if (start >= available || (ctrl_z >> start & 1) != 0) return false;
  uint32_t after = blank & (~uint32_t{0} << start);
  if (after == 0) return false;
  std::size_t end = static_cast<std::size_t>(std::countr_zero(after));
  if (end >= available || end - start > 16) return false;
  word = BufferedWord{start, end - start, (ctrl_z >> end & 1) != 0};
  return true;
}

// ReadInteger's way for a run that is not found in the buffered bytes' first window (after
// long blanks, across a block, at the end of the file, longer than 16 characters).
int32_t ReadIntegerAcrossBlocks(TextFile& file);

}  // namespace detail

inline int32_t IntegerValue(std::string_view run) {
  std::optional<int32_t> value = ParseInteger(run);
  if (!value) FailIo(kInvalidNumericInput, FailSite::kTextInteger);
  return *value;
}

inline int32_t ReadInteger(TextFile& file) {
  detail::BufferedWord found;
  if (!detail::FindBufferedWord(file, found)) return detail::ReadIntegerAcrossBlocks(file);
  // The whole run is buffered and no longer than 16 characters: convert it where it lies.
  std::string_view run(reinterpret_cast<const char*>(file.Next()) + found.blanks, found.length);
  file.Take(found.blanks + found.length);
  return IntegerValue(run);
}

}  // namespace runtime

// The word reader's fast way, in line for the loader's loop: machinery behind stat_file.h,
// which is the interface.
#pragma once

#include <cstdint>
#include <string>

#include "profiles/stat_file.h"
#include "runtime/text_file.h"

namespace creast_u {
namespace detail {

// ReadWord's way for a word that is not found in the buffered bytes' first window (after long
// blanks, across a block, at the end of the file); word must be empty.
uint64_t ReadWordAcrossBlocks(runtime::TextFile& file, std::string& word);

}  // namespace detail

inline uint64_t ReadWord(runtime::TextFile& file, std::string& word) {
  word.clear();
  runtime::detail::BufferedWord found;
  if (!runtime::detail::FindBufferedWord(file, found)) {
    return detail::ReadWordAcrossBlocks(file, word);
  }
  // A copy of a whole block costs the same whatever the word's length, which keeps the copy
  // free of length-dependent branches; the reader's slack makes it safe.
  word.append(reinterpret_cast<const char*>(file.Next() + found.blanks), 16);
  word.resize(found.length);
  uint64_t start = file.Position() + found.blanks;
  // The blank after the word is taken; the Ctrl-Z that ends the file stays.
  file.Take(found.blanks + found.length + (found.ends_file ? 0 : 1));
  return start;
}

}  // namespace creast_u

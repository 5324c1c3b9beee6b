// The question file's token reader.
//
// Cuts a byte file into tokens, one per call:
//  - words separated by blanks (a tab, a space, or a run of control characters, which counts
//    as one space);
//  - the delimiters ';' ',' ':' '=' as tokens of their own; one met after other characters
//    ends the token and is read again as the next token;
//  - quoted texts, opened by '"' or '\'' anywhere in a token and closed by the same character,
//    holding blanks and delimiters; the token keeps the opening quote (an apostrophe becomes a
//    double quote) and drops the closing one; after the closing quote the token ends at the
//    next character that is not dropped as part of a run of control characters: a blank is
//    consumed, a delimiter or '<' is left for the next token, any other character ends the
//    token as its last character;
//  - bracketed texts (comments), from a '<' at the start of a token to the next '>', both
//    kept; a '<' after other characters ends the token.
// Inside quotes and brackets a tab becomes a space and a run of control characters one space.
// Bytes 128 to 255 are ordinary characters; Ctrl-Z means nothing special here.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/byte_file.h"
#include "runtime/byte_scan.h"

namespace creaques {

// Reads the next token of file; empty when only blanks remain. start gets the file offset of
// the token's first character (where the file ended, for an empty token), so that callers can
// say where a token was written. A token whose bytes stand in the file as they are is left in
// file's buffer, where it stays valid until file is read again; any other is built in
// storage. Either way, a token that is only compared is never copied. The common case is in
// line, so that the loader's loop does not pay a call per token.
inline std::string_view ReadToken(runtime::ByteFile& file, std::string& storage, uint64_t& start);

// The same, with the token in token. Returns its start.
uint64_t ReadToken(runtime::ByteFile& file, std::string& token);

// The token delimiters: each is a token of its own.
constexpr bool IsDelimiter(uint8_t c) { return c == ';' || c == ',' || c == ':' || c == '='; }

// ReadToken's way for a quoted or bracketed text whose opening byte is Next()[first], after
// blanks only: read where it lies when all of it is buffered, otherwise as ReadOtherToken.
std::string_view ReadTextToken(runtime::ByteFile& file, std::size_t first, std::string& storage,
                               uint64_t& start);

// ReadToken's way, step by step, for every other token not found whole in the buffered bytes'
// first window: long words, words cut by the end of the buffered bytes, tokens after long
// blanks, the end of the file.
std::string_view ReadOtherToken(runtime::ByteFile& file, std::string& storage, uint64_t& start);

inline std::string_view ReadToken(runtime::ByteFile& file, std::string& storage, uint64_t& start) {
  // A word or a delimiter, and the byte after a word, within the next 32 buffered bytes, found
  // from two masks of one 32-byte load without loading the bytes one by one: the blanks, and
  // the bytes that end a word without being blanks (quotes, ',' and ':' ';' '<' '=').
  const uint8_t* next = file.Next();
  const std::size_t available = file.Available();
  if (available == 0) return ReadOtherToken(file, storage, start);
  runtime::Block32 window = runtime::Block32::Load(next);
  uint32_t blank = window.AtMost(' ');
  uint32_t special = window.InRangeOrEqual(':', '=', '"', '\'', ',');
  if (blank == ~uint32_t{0}) return ReadOtherToken(file, storage, start);  // long blanks
  std::size_t first = static_cast<std::size_t>(std::countr_zero(~blank));
  if (first >= available) return ReadOtherToken(file, storage, start);
  std::size_t end;
  std::size_t used;
  if ((special >> first & 1) == 0) {
    // A word: it runs to the next blank or special byte.
    uint32_t stops = (blank | special) & (~uint32_t{0} << first);
    if (stops == 0) return ReadOtherToken(file, storage, start);  // it goes on past the window
    end = static_cast<std::size_t>(std::countr_zero(stops));
    if (end >= available) return ReadOtherToken(file, storage, start);  // past the buffer
    if ((blank >> end & 1) != 0) {
      used = end + 1;  // the blank after it is taken
    } else if (next[end] == '"' || next[end] == '\'') {
      return ReadOtherToken(file, storage, start);  // a quote opens inside the word
    } else {
      used = end;  // a delimiter or '<' begins the next token
    }
  } else if (IsDelimiter(next[first])) {
    end = used = first + 1;
  } else {
    return ReadTextToken(file, first, storage, start);  // a quoted or bracketed text
  }
  start = file.Position() + first;
  file.Take(used);
  return std::string_view(reinterpret_cast<const char*>(next + first), end - first);
}

}  // namespace creaques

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

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/byte_file.h"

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

}  // namespace creaques

#include "questionnaire/token_reader_detail.h"

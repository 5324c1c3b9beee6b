// UTF-8's byte ranges, the one statement of them that the code page conversion and the
// checker's encoding guess share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace runtime {

// The length of the UTF-8 sequence that lead starts: 1 for ASCII, 2 to 4 for a lead byte, 0
// for a byte that starts none (a continuation byte, an overlong lead, one beyond U+10FFFF).
std::size_t Utf8SequenceLength(uint8_t lead);

// Whether byte may stand at position index (1..3) of a well-formed sequence started by lead:
// the second byte of a few leads is restricted so that no sequence is overlong, a surrogate or
// beyond U+10FFFF.
bool Utf8CanContinue(uint8_t lead, std::size_t index, uint8_t byte);

// The number of bytes at the start of text (not empty) that begin a well-formed sequence: the
// whole character, or as much of it as is there and correct; 1 when the first byte begins none.
std::size_t Utf8WellFormedStart(std::string_view text);

// Whether text is well-formed UTF-8 from end to end.
bool IsUtf8(std::string_view text);

// Returns the number of characters in a UTF-8 text (the bytes that are not continuation bytes
// 0x80..0xBF): its width in columns on a terminal when every character takes one.
std::size_t Utf8Length(std::string_view utf8);

}  // namespace runtime

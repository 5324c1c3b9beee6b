/*
 * Checks UTF-8 byte by byte: the lead byte alone gives the length, and each later byte is then
 * tested against that lead. Utf8WellFormedStart and IsUtf8 build on these two tests, while
 * Utf8Length counts without checking.
 */
#include "runtime/utf8.h"

namespace runtime {

std::size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool Utf8CanContinue(uint8_t lead, std::size_t index, uint8_t byte) {
  if (index == 1) {
    switch (lead) {
      case 0xE0:
        return byte >= 0xA0 && byte <= 0xBF;
      case 0xED:
        // ED A0 80 would encode the surrogate U+D800, so the second byte stops at 9F here.
        return byte >= 0x80 && byte <= 0x9F;
      case 0xF0:
        return byte >= 0x90 && byte <= 0xBF;
      case 0xF4:
        return byte >= 0x80 && byte <= 0x8F;
      default:
        break;
    }
  }
  return byte >= 0x80 && byte <= 0xBF;
}

std::size_t Utf8WellFormedStart(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  std::size_t n = 1;
  // E2 82 41 stops with n at 2, since 41 cannot continue; a lead of length 0 never enters the loop
  // and leaves 1.
  while (n < length && n < text.size() && Utf8CanContinue(lead, n, static_cast<uint8_t>(text[n]))) {
    ++n;
  }
  return n;
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(static_cast<uint8_t>(text[0]));
    // A character cut off by the end of the text has a start shorter than its length, so it fails
    // here too.
    if (length == 0 || Utf8WellFormedStart(text) != length) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t length = 0;
  for (char c : utf8) {
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace runtime

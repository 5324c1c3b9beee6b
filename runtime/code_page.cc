#include "runtime/code_page.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace runtime {
namespace {

// iconv_open reports a failure as the descriptor (iconv_t)-1.
iconv_t FailedDescriptor() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence that lead starts: 1 for ASCII, 2 to 4 for a lead byte, 0
// for a byte that starts none (a continuation byte, an overlong lead, one beyond U+10FFFF).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether byte may stand at position index (1..3) of a well-formed sequence started by lead:
// the second byte of a few leads is restricted so that no sequence is overlong, a surrogate or
// beyond U+10FFFF.
bool CanContinue(unsigned char lead, std::size_t index, unsigned char byte) {
  if (index == 1) {
    switch (lead) {
      case 0xE0:
        return byte >= 0xA0 && byte <= 0xBF;
      case 0xED:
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

// The number of bytes at the start of text (size > 0) that begin a well-formed sequence: the
// whole character, or as much of it as is there and correct; 1 when the first byte begins
// none.
std::size_t WellFormedStart(const char* text, std::size_t size) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = SequenceLength(lead);
  std::size_t n = 1;
  while (n < length && n < size && CanContinue(lead, n, static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

const char* IconvName(Conversion conversion, bool target) {
  const bool to_utf8 = conversion == Conversion::kCp866ToUtf8;
  return to_utf8 == target ? "UTF-8" : "CP866";
}

// The UTF-8 form of each byte of code page 866.
struct Cp866Table {
  struct Entry {
    char bytes[4];
    std::uint8_t size;
  };
  std::array<Entry, 256> entries;
};

Cp866Table BuildTable() {
  Cp866Table table{};
  std::optional<CodePageConverter> converter = CodePageConverter::Open(Conversion::kCp866ToUtf8);
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::string utf8;
    if (converter) {
      std::string pending(1, static_cast<char>(byte));
      converter->Convert(pending, utf8);
    } else {
      utf8 = byte < 0x80 ? std::string(1, static_cast<char>(byte)) : std::string(kReplacement);
    }
    if (utf8.size() > sizeof table.entries[byte].bytes) utf8 = kReplacement;
    Cp866Table::Entry& entry = table.entries[byte];
    utf8.copy(entry.bytes, utf8.size());
    entry.size = static_cast<std::uint8_t>(utf8.size());
  }
  return table;
}

}  // namespace

std::optional<CodePageConverter> CodePageConverter::Open(Conversion conversion) {
  iconv_t descriptor = iconv_open(IconvName(conversion, true), IconvName(conversion, false));
  if (descriptor == FailedDescriptor()) return std::nullopt;
  return CodePageConverter(descriptor, conversion);
}

CodePageConverter::~CodePageConverter() {
  if (descriptor_ != FailedDescriptor()) iconv_close(descriptor_);
}

CodePageConverter::CodePageConverter(CodePageConverter&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, FailedDescriptor())),
      conversion_(other.conversion_) {}

CodePageConverter& CodePageConverter::operator=(CodePageConverter&& other) noexcept {
  if (this != &other) {
    if (descriptor_ != FailedDescriptor()) iconv_close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, FailedDescriptor());
    conversion_ = other.conversion_;
  }
  return *this;
}

std::size_t CodePageConverter::Convert(std::string& pending, std::string& output) {
  const bool from_utf8 = conversion_ == Conversion::kUtf8ToCp866;
  std::size_t dropped = 0;
  char* in = pending.data();
  std::size_t in_left = pending.size();
  while (in_left > 0) {
    // A byte of code page 866 becomes at most 3 bytes of UTF-8 (the block elements, U+25xx);
    // a UTF-8 character becomes at most one byte.
    const std::size_t start = output.size();
    const std::size_t room = from_utf8 ? in_left : in_left * 3;
    output.resize(start + room);
    char* out = output.data() + start;
    std::size_t out_left = room;
    const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
    const int error = errno;
    output.resize(start + room - out_left);
    if (result != static_cast<std::size_t>(-1)) break;
    if (error == E2BIG) continue;
    // An invalid or unconvertible character, or one cut off at the end (EINVAL, which iconv
    // also reports for some bytes that can never be completed).
    std::size_t skip = 1;
    if (from_utf8) {
      skip = WellFormedStart(in, in_left);
      const bool cut_off =
          skip == in_left && skip < SequenceLength(static_cast<unsigned char>(*in));
      if (cut_off) break;  // the rest of the character comes with the next piece
    } else {
      output += kReplacement;
    }
    in += skip;
    in_left -= skip;
    ++dropped;
  }
  pending.erase(0, pending.size() - in_left);
  return dropped;
}

std::string Cp866ToUtf8(std::string_view cp866) {
  static const Cp866Table table = BuildTable();
  std::string utf8;
  utf8.reserve(cp866.size() * 2);
  for (char c : cp866) {
    const Cp866Table::Entry& entry = table.entries[static_cast<unsigned char>(c)];
    utf8.append(entry.bytes, entry.size);
  }
  return utf8;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t length = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  }
  return length;
}

}  // namespace runtime

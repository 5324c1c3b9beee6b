/*
 * Turns text between single-byte code pages and UTF-8 by way of iconv. CodePageConverter::Convert
 * does the work: iconv stops at the first sequence it cannot convert, and the loop deals with that
 * sequence and resumes behind it. The two whole-text functions towards UTF-8 run Convert only to
 * fill a table, one entry per byte value, and afterwards just look bytes up. Utf8ToCp866 opens a
 * converter of its own on each call.
 */
#include "runtime/code_page.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include "runtime/utf8.h"

namespace runtime {
namespace {

// iconv_open reports a failure as the descriptor (iconv_t)-1.
void* FailedDescriptor() {
  // The same value marks a converter that has been moved from, so the destructor and the move
  // assignment know there is nothing to close.
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

const char* IconvName(Conversion conversion, bool target) {
  switch (conversion) {
    case Conversion::kCp866ToUtf8:
      return target ? "UTF-8" : "CP866";
    case Conversion::kUtf8ToCp866:
      return target ? "CP866" : "UTF-8";
    case Conversion::kCp1251ToUtf8:
      return target ? "UTF-8" : "CP1251";
  }
  return "";
}

// The UTF-8 form of each byte of a single-byte code page.
struct ByteTable {
  struct Entry {
    // Not zero-terminated: size says how many bytes count, which lets byte 0 have an entry like
    // the others.
    char bytes[4];
    std::uint8_t size;
  };
  std::array<Entry, 256> entries;
};

ByteTable BuildTable(Conversion conversion) {
  ByteTable table{};
  std::optional<CodePageConverter> converter = CodePageConverter::Open(conversion);
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::string utf8;
    if (converter) {
      std::string pending(1, static_cast<char>(byte));
      converter->Convert(pending, utf8);
    } else {
      utf8 = byte < 0x80 ? std::string(1, static_cast<char>(byte)) : std::string(kReplacement);
    }
    // Keeps the copy below inside the entry: the replacement takes 3 of its 4 bytes.
    if (utf8.size() > sizeof table.entries[byte].bytes) utf8 = kReplacement;
    ByteTable::Entry& entry = table.entries[byte];
    utf8.copy(entry.bytes, utf8.size());
    entry.size = static_cast<std::uint8_t>(utf8.size());
  }
  return table;
}

}  // namespace

std::optional<CodePageConverter> CodePageConverter::Open(Conversion conversion) {
  void* descriptor = iconv_open(IconvName(conversion, true), IconvName(conversion, false));
  if (descriptor == FailedDescriptor()) return std::nullopt;
  return CodePageConverter(descriptor, conversion);
}

CodePageConverter::~CodePageConverter() {
  if (descriptor_ != FailedDescriptor()) iconv_close(static_cast<iconv_t>(descriptor_));
}

CodePageConverter::CodePageConverter(CodePageConverter&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, FailedDescriptor())),
      conversion_(other.conversion_) {}

CodePageConverter& CodePageConverter::operator=(CodePageConverter&& other) noexcept {
  // On a self-move the descriptor would be closed and then kept as if still open.
  if (this != &other) {
    if (descriptor_ != FailedDescriptor()) iconv_close(static_cast<iconv_t>(descriptor_));
    descriptor_ = std::exchange(other.descriptor_, FailedDescriptor());
    conversion_ = other.conversion_;
  }
  return *this;
}

std::size_t CodePageConverter::Convert(std::string& pending, std::string& output) {
  const bool from_utf8 = conversion_ == Conversion::kUtf8ToCp866;  // else to UTF-8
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
    const std::size_t result =
        iconv(static_cast<iconv_t>(descriptor_), &in, &in_left, &out, &out_left);
    // Saved at once, since the resize that trims the unused room may allocate and change errno.
    const int error = errno;
    output.resize(start + room - out_left);
    if (result != static_cast<std::size_t>(-1)) break;
    // The output filled up first; in and in_left have already moved past what was converted, so
    // the next round makes fresh room for the rest.
    if (error == E2BIG) continue;
    // An invalid or unconvertible character, or one cut off at the end (EINVAL, which iconv
    // also reports for some bytes that can never be completed).
    std::size_t skip = 1;
    if (from_utf8) {
      skip = Utf8WellFormedStart(std::string_view(in, in_left));
      // With E2 96 at the end of the input, skip is 2, equal to in_left and below the length 3, so
      // both bytes wait in pending. With E2 96 41, in_left is 3: the two bytes are dropped and 41
      // is converted next.
      const bool cut_off = skip == in_left && skip < Utf8SequenceLength(static_cast<uint8_t>(*in));
      if (cut_off) break;  // the rest of the character comes with the next piece
    } else {
      output += kReplacement;
    }
    in += skip;
    in_left -= skip;
    ++dropped;
  }
  // Only now is pending changed, because in points into it during the loop.
  pending.erase(0, pending.size() - in_left);
  return dropped;
}

namespace {

std::string ThroughTable(const ByteTable& table, std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (char c : bytes) {
    // Without the cast, bytes from 0x80 up would give a negative index where char is signed.
    const ByteTable::Entry& entry = table.entries[static_cast<unsigned char>(c)];
    utf8.append(entry.bytes, entry.size);
  }
  return utf8;
}

}  // namespace

std::string Cp866ToUtf8(std::string_view cp866) {
  static const ByteTable table = BuildTable(Conversion::kCp866ToUtf8);
  return ThroughTable(table, cp866);
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  static const ByteTable table = BuildTable(Conversion::kCp1251ToUtf8);
  return ThroughTable(table, cp1251);
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string cp866;
  std::optional<CodePageConverter> converter = CodePageConverter::Open(Conversion::kUtf8ToCp866);
  if (!converter) return cp866;
  // A copy, because Convert erases what it consumes; an incomplete character left in it vanishes
  // with it.
  std::string pending(utf8);
  converter->Convert(pending, cp866);
  return cp866;
}

}  // namespace runtime

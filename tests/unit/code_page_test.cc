#include "runtime/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "runtime/utf8.h"

namespace {

using runtime::CodePageConverter;
using runtime::Conversion;
using runtime::Cp866ToUtf8;
using runtime::Utf8Length;

CodePageConverter Open(Conversion conversion) {
  std::optional<CodePageConverter> converter = CodePageConverter::Open(conversion);
  if (!converter) ADD_FAILURE() << "this system cannot convert code page 866";
  return std::move(*converter);
}

// Converts text in one piece; pending must be empty afterwards unless the text ends inside a
// character.
std::string ConvertWhole(Conversion conversion, std::string text, std::size_t* dropped = nullptr) {
  CodePageConverter converter = Open(conversion);
  std::string output;
  std::size_t count = converter.Convert(text, output);
  if (dropped != nullptr) *dropped = count;
  EXPECT_EQ(text, "") << "left pending";
  return output;
}

std::string AllBytes() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

TEST(CodePageTest, EveryByteOfCodePage866ConvertsToUtf8AndBack) {
  const std::string cp866 = AllBytes();
  const std::string utf8 = Cp866ToUtf8(cp866);
  std::size_t dropped = 1;
  EXPECT_EQ(ConvertWhole(Conversion::kCp866ToUtf8, cp866, &dropped), utf8);
  EXPECT_EQ(dropped, 0u);
  EXPECT_EQ(Utf8Length(utf8), 256u);
  EXPECT_EQ(ConvertWhole(Conversion::kUtf8ToCp866, utf8, &dropped), cp866);
  EXPECT_EQ(dropped, 0u);
}

TEST(CodePageTest, KnownCharactersBothWays) {
  struct Case {
    std::string cp866;
    std::string utf8;
  };
  const Case cases[] = {
      {std::string("\0\x04\r\n\x1b\x1a\x7f", 7), std::string("\0\x04\r\n\x1b\x1a\x7f", 7)},
      {"Press any key...", "Press any key..."},
      {"\x80\x9F\xA0\xAF\xE0\xEF", "АЯапря"},
      {"\xF0\xF1", "Ёё"},
      {"\xB3\xC4\xDA\xDB", "│─┌█"},
      {"\xF8\xFC\xFF", "°№\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp866ToUtf8(c.cp866), c.utf8);
    EXPECT_EQ(ConvertWhole(Conversion::kUtf8ToCp866, c.utf8), c.cp866) << c.utf8;
  }
}

// Nothing that code page 866 lacks may turn into a byte: '?' is a key, and so is every other.
TEST(CodePageTest, CharactersCodePage866LacksAndInvalidBytesAreDropped) {
  struct Case {
    std::string utf8;
    std::string cp866;
    std::size_t dropped;
  };
  const Case cases[] = {
      {"€", "", 1},
      {"1€2", "12", 1},
      {"ё€Ж", "\xF1\x86", 1},
      {"😀 ½ ß", "  ", 3},
      {"\xFF\xFE", "", 2},
      {"a\x80z", "az", 1},
      {"\xC0\x80", "", 2},          // an overlong NUL
      {"\xED\xA0\x80", "", 3},      // a surrogate
      {"\xF4\x90\x80\x80", "", 4},  // beyond U+10FFFF
      {"\xE0\x80\x80", "", 3},      // an overlong three-byte form
      {"\xF0\x80\x80\x80", "", 4},  // an overlong four-byte form
      {"\xF4\x8F\xBF\xBF", "", 1},  // U+10FFFF, well formed: one character
      {"\xE2\x82:", ":", 1},        // a character cut short by another
      {"1\xF8", "1", 1},            // a byte that begins no character, last
  };
  for (const Case& c : cases) {
    std::size_t dropped = 0;
    EXPECT_EQ(ConvertWhole(Conversion::kUtf8ToCp866, c.utf8, &dropped), c.cp866) << c.utf8;
    EXPECT_EQ(dropped, c.dropped) << c.utf8;
  }
}

TEST(CodePageTest, AnIncompleteCharacterWaitsForItsOtherBytes) {
  CodePageConverter converter = Open(Conversion::kUtf8ToCp866);
  std::string pending = "ab\xE2\x82";
  std::string output;
  EXPECT_EQ(converter.Convert(pending, output), 0u);
  EXPECT_EQ(output, "ab");
  EXPECT_EQ(pending, "\xE2\x82");
  pending += "\xAC!\xD0";  // completes '€' (dropped), then the first byte of 'Ж'
  EXPECT_EQ(converter.Convert(pending, output), 1u);
  EXPECT_EQ(output, "ab!");
  EXPECT_EQ(pending, "\xD0");
  pending += "\x96";
  EXPECT_EQ(converter.Convert(pending, output), 0u);
  EXPECT_EQ(output, "ab!\x86");
  EXPECT_EQ(pending, "");
}

// At the end of a piece, the start of a character that can still be completed waits; bytes
// that no later byte could complete are dropped at once, each unit counted.
TEST(CodePageTest, OnlyAStartThatCanBeCompletedWaits) {
  struct Case {
    std::string piece;
    std::string output;
    std::string pending;  // what stays for the next piece
    std::size_t dropped;
  };
  const Case cases[] = {
      {"a\xD0", "a", "\xD0", 0},
      {"a\xE2\x82", "a", "\xE2\x82", 0},
      {"a\xE0\xA0", "a", "\xE0\xA0", 0},
      {"a\xE0\x9F", "a", "", 2},
      {"a\xED\x9F", "a", "\xED\x9F", 0},
      {"a\xED\xA0", "a", "", 2},
      {"a\xF0\x90\x80", "a", "\xF0\x90\x80", 0},
      {"a\xF0\x8F", "a", "", 2},
      {"a\xF4\x8F", "a", "\xF4\x8F", 0},
      {"a\xF4\x90", "a", "", 2},
      {"a\xF5", "a", "", 1},
      {"a\x80", "a", "", 1},
      {"a\xC1", "a", "", 1},
      {"a\xE2\x82z", "az", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.piece));
    CodePageConverter converter = Open(Conversion::kUtf8ToCp866);
    std::string pending = c.piece;
    std::string output;
    EXPECT_EQ(converter.Convert(pending, output), c.dropped);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(pending, c.pending);
  }
}

// Wherever a stream is cut into pieces, the result is the same as converting it whole.
TEST(CodePageTest, PiecesGiveWhatTheWholeGives) {
  const std::string text = "Ёлка € 1\xF0\x9F\x98\x80:\xC3\x28;\xE2\x82 ж\xFF\xED\xA0\x80?end";
  const std::string whole = ConvertWhole(Conversion::kUtf8ToCp866, text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    CodePageConverter converter = Open(Conversion::kUtf8ToCp866);
    std::string pending = text.substr(0, cut);
    std::string output;
    converter.Convert(pending, output);
    pending += text.substr(cut);
    converter.Convert(pending, output);
    EXPECT_EQ(output, whole) << "cut at " << cut;
    EXPECT_EQ(pending, "");
  }
  CodePageConverter converter = Open(Conversion::kUtf8ToCp866);
  std::string pending, output;
  for (char byte : text) {
    pending += byte;
    converter.Convert(pending, output);
    EXPECT_LE(pending.size(), 3u);
  }
  EXPECT_EQ(output, whole) << "one byte at a time";
}

TEST(CodePageTest, AMovedConverterOwnsTheDescriptor) {
  CodePageConverter first = Open(Conversion::kCp866ToUtf8);
  CodePageConverter second = std::move(first);
  CodePageConverter third = Open(Conversion::kUtf8ToCp866);
  third = std::move(second);
  std::string pending = "\xF1", output;
  third.Convert(pending, output);
  EXPECT_EQ(output, "ё");
}

TEST(CodePageTest, Utf8LengthCountsCharacters) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("Cat"), 3u);
  EXPECT_EQ(Utf8Length("Ёжик"), 4u);
  EXPECT_EQ(Utf8Length("€😀"), 2u);
  EXPECT_EQ(Utf8Length(Cp866ToUtf8("\xC4\xC4 \x80")), 4u);
}

}  // namespace

#include "tools/program_input.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/code_page.h"

namespace {

constexpr char kVeof = '\x04';

ProgramInput MakeInput() {
  std::optional<runtime::CodePageConverter> converter =
      runtime::CodePageConverter::Open(runtime::Conversion::kUtf8ToCp866);
  if (!converter) ADD_FAILURE() << "this system cannot convert code page 866";
  return ProgramInput(std::move(*converter));
}

// A terminal in line mode with Ctrl-D as its end-of-file character and CR taken as a line
// break (ICRNL), as the system sets one up; no other special character.
termios LineMode() {
  termios mode{};
  mode.c_iflag = ICRNL;
  mode.c_lflag = ICANON | IEXTEN;
  for (cc_t& c : mode.c_cc) c = _POSIX_VDISABLE;
  mode.c_cc[VEOF] = kVeof;
  return mode;
}

termios WithoutLineMode() {
  termios mode = LineMode();
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  return mode;
}

// What the terminal gets for the pieces added one after another and then the end of input.
std::string Feed(const std::vector<std::string>& pieces, const termios& mode) {
  ProgramInput input = MakeInput();
  std::string out;
  for (const std::string& piece : pieces) input.Add(piece, mode, out);
  EXPECT_TRUE(input.End(mode, out));
  return out;
}

// The end of input is one VEOF on an empty line: so one after a line break, two after a
// line with characters (the first hands the line over). What ends a line follows the
// terminal's settings.
TEST(ProgramInputTest, TheEndOfInputFollowsTheLastLine) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    termios mode;
    std::string out;
  };
  termios no_icrnl = LineMode();
  no_icrnl.c_iflag = 0;
  termios igncr = LineMode();
  igncr.c_iflag = ICRNL | IGNCR;
  termios inlcr = LineMode();
  inlcr.c_iflag = ICRNL | INLCR;
  termios eol = LineMode();
  eol.c_cc[VEOL] = '!';
  termios eol2 = LineMode();
  eol2.c_cc[VEOL2] = '!';
  termios eol2_plain = eol2;
  eol2_plain.c_lflag = ICANON;
  const Case cases[] = {
      {"nothing at all", {}, LineMode(), {kVeof}},
      {"after a line break", {"1\n"}, LineMode(), std::string("1\n") + kVeof},
      {"after an unfinished line", {"12"}, LineMode(), std::string("12") + kVeof + kVeof},
      {"after an empty line", {"1\n", "\n"}, LineMode(), std::string("1\n\n") + kVeof},
      {"CR taken for a line break", {"1\r"}, LineMode(), std::string("1\r") + kVeof},
      {"CR without ICRNL", {"1\r"}, no_icrnl, std::string("1\r") + kVeof + kVeof},
      {"CR thrown away (IGNCR)", {"1\r"}, igncr, std::string("1\r") + kVeof + kVeof},
      {"LF made a CR (INLCR)", {"1\n"}, inlcr, std::string("1\n") + kVeof + kVeof},
      {"VEOL", {"1!"}, eol, std::string("1!") + kVeof},
      {"VEOL2 with IEXTEN", {"1!"}, eol2, std::string("1!") + kVeof},
      {"VEOL2 without IEXTEN", {"1!"}, eol2_plain, std::string("1!") + kVeof + kVeof},
      {"a typed VEOF hands the line over",
       {"12\x04"},
       LineMode(),
       std::string("12") + kVeof + kVeof},
      {"a line across pieces", {"1", "2", "\n"}, LineMode(), std::string("12\n") + kVeof},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Feed(c.pieces, c.mode), c.out) << c.name;
  }
}

// Keys arrive in UTF-8 and leave in code page 866; a character code page 866 lacks leaves
// nothing at all, since every byte would be a key.
TEST(ProgramInputTest, KeysAreConvertedAndMissingCharactersDropped) {
  EXPECT_EQ(Feed({"ё€Ж?\r"}, LineMode()), std::string("\xF1\x86?\r") + kVeof);
  EXPECT_EQ(Feed({"€"}, LineMode()), std::string(1, kVeof));
  EXPECT_EQ(Feed({"1😀2", "\xFF"}, LineMode()), std::string("12") + kVeof + kVeof);
}

// A character split across pieces waits for its other bytes; one still incomplete at the end
// of input is dropped, and does not complete with keys added later.
TEST(ProgramInputTest, AnIncompleteCharacterWaitsAndIsDroppedAtTheEnd) {
  ProgramInput input = MakeInput();
  const termios mode = LineMode();
  std::string out;
  input.Add("1\xD0", mode, out);
  EXPECT_EQ(out, "1");
  input.Add("\x96\xD0", mode, out);
  EXPECT_EQ(out, "1\x86");
  EXPECT_TRUE(input.End(mode, out));
  EXPECT_EQ(out, std::string("1\x86") + kVeof + kVeof);
  input.Add("\x96", mode, out);
  EXPECT_EQ(out, std::string("1\x86") + kVeof + kVeof) << "the dropped start was kept";
}

// The line discipline holds at most 4095 bytes of a line: a longer one is handed over in
// pieces of kLongLine bytes, however the keys come, and nothing is lost.
TEST(ProgramInputTest, ALongLineIsHandedOverInPieces) {
  const std::size_t n = ProgramInput::kLongLine;
  const std::string a(n, 'a');
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string out;
  };
  const Case cases[] = {
      {"just short of it", {a.substr(1) + "\n"}, a.substr(1) + "\n" + kVeof},
      {"exactly one piece", {a}, a + kVeof + kVeof},
      {"one piece and a line break", {a + "\n"}, a + kVeof + "\n" + kVeof},
      {"three pieces", {a + a + "bc"}, a + kVeof + a + kVeof + "bc" + kVeof + kVeof},
      {"counted across pieces",
       {a.substr(0, 1000), a.substr(0, 24) + "x"},
       a + kVeof + "x" + kVeof + kVeof},
      {"a line break starts the count again",
       {a.substr(1) + "\n" + a.substr(1)},
       a.substr(1) + "\n" + a.substr(1) + kVeof + kVeof},
      {"counted in code page 866 bytes",
       {std::string(n / 2, 'a') + "жж" + std::string(n / 2, 'a')},
       std::string(n / 2, 'a') + "\xA6\xA6" + std::string(n / 2 - 2, 'a') + kVeof + "aa" + kVeof +
           kVeof},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Feed(c.pieces, LineMode()), c.out) << c.name;
  }
}

// Out of line mode every key goes to the program as it comes, and there is no end of input to
// give: End asks to be called again once the terminal may be in line mode.
TEST(ProgramInputTest, OutOfLineModeKeysPassAsTheyAreAndTheEndWaits) {
  termios no_veof = LineMode();
  no_veof.c_cc[VEOF] = _POSIX_VDISABLE;
  for (const termios& mode : {WithoutLineMode(), no_veof}) {
    ProgramInput input = MakeInput();
    std::string out;
    const std::string keys = std::string(3000, 'a') + "\x04\r\n\x03ё";
    input.Add(keys, mode, out);
    EXPECT_EQ(out, std::string(3000, 'a') + "\x04\r\n\x03\xF1");
    EXPECT_FALSE(input.End(mode, out));
    EXPECT_EQ(out.size(), 3005u) << "End appended to the keys";
  }
  // A line begun out of line mode is not counted: the terminal has handed those keys over.
  ProgramInput input = MakeInput();
  std::string out;
  input.Add("12", WithoutLineMode(), out);
  EXPECT_TRUE(input.End(LineMode(), out));
  EXPECT_EQ(out, std::string("12") + kVeof);
}

}  // namespace

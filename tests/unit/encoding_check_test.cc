// Data files in the wrong code page: the sample data converted to UTF-8 and to code page 1251
// is recognised, once per file, and the sample data itself, and what converts back from either,
// never is.
#include "checker/checks/encoding_check.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "checker/checks/check.h"
#include "checker/report/diagnostics_text.h"
#include "tests/support/check_texts.h"
#include "tests/support/test_files.h"

namespace {

// The whole of text converted between two encodings by iconv(3).
std::string Convert(const std::string& text, const char* from, const char* to) {
  iconv_t converter = iconv_open(to, from);
  // iconv_open reports failure with the value -1 cast to iconv_t, not with a null pointer.
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;  // NOLINT
  // The copy gives iconv the writable pointer its interface takes. Four output bytes for each
  // input byte, and 16 to spare, leave room for Cyrillic letters that grow from one byte to two in
  // UTF-8.
  std::string in = text, out(text.size() * 4 + 16, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  EXPECT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<std::size_t>(-1));
  iconv_close(converter);
  // iconv lowers out_left by what it writes, so the difference is the length of the result;
  // without the cut the string would keep its trailing NULs.
  out.resize(out.size() - out_left);
  return out;
}

using Pair = testing_support::DataPair;
using testing_support::SampleData;

// The diagnostics about the code page, as printed.
std::vector<std::string> EncodingWarnings(const Pair& pair) {
  checker::CheckResult result = testing_support::CheckTexts(pair);
  std::vector<std::string> found;
  for (const checker::Diagnostic& d : result.Diagnostics()) {
    // Other diagnostics may be reported for garbled data too; the phrase in the message picks out
    // the ones under test.
    if (d.text.Bytes().find("code page 866") == std::string::npos) continue;
    found.push_back(checker::FormatDiagnostics({d}, result.files, checker::Charset::kCp866,
                                               checker::SourceLines::kLeftOut));
  }
  return found;
}

// The place is FILE:LINE:COLUMN, while file is the bare name, which the suggested command repeats
// for its input, its temporary output and the final rename.
std::string Expected(const char* place, const char* encoding, const char* file) {
  const std::string name(file);
  return std::string(place) + ": warning: this text is written in " + encoding +
         ", not in code page 866, so createst shows it garbled; convert the file: iconv -f " +
         encoding + " -t CP866 " + name + " > " + name + ".cp866 && mv " + name + ".cp866 " + name +
         " [-Wforeign-encoding]\n";
}

TEST(EncodingCheckTest, TheSampleDataIsCodePage866) {
  EXPECT_EQ(EncodingWarnings(SampleData()), std::vector<std::string>{});
}

TEST(EncodingCheckTest, TheSampleDataInUtf8IsRecognisedOncePerFile) {
  Pair sample = SampleData();
  Pair utf8{Convert(sample.stats, "CP866", "UTF-8"), Convert(sample.questions, "CP866", "UTF-8")};
  EXPECT_EQ(EncodingWarnings(utf8),
            (std::vector<std::string>{Expected("creastat.txt:1:1", "UTF-8", "creastat.txt"),
                                      Expected("creaques.txt:4:3", "UTF-8", "creaques.txt")}));
  // Converting back must restore the bytes, or the silence expected next would say nothing about
  // the sample.
  Pair back{Convert(utf8.stats, "UTF-8", "CP866"), Convert(utf8.questions, "UTF-8", "CP866")};
  EXPECT_EQ(back.stats, sample.stats);
  EXPECT_EQ(EncodingWarnings(back), std::vector<std::string>{});
}

TEST(EncodingCheckTest, TheSampleDataInCodePage1251IsRecognisedOncePerFile) {
  Pair sample = SampleData();
  Pair cp1251{Convert(sample.stats, "CP866", "CP1251"),
              Convert(sample.questions, "CP866", "CP1251")};
  EXPECT_EQ(EncodingWarnings(cp1251),
            (std::vector<std::string>{Expected("creastat.txt:1:1", "CP1251", "creastat.txt"),
                                      Expected("creaques.txt:4:3", "CP1251", "creaques.txt")}));
  Pair back{Convert(cp1251.stats, "CP1251", "CP866"), Convert(cp1251.questions, "CP1251", "CP866")};
  EXPECT_EQ(back.questions, sample.questions);
  EXPECT_EQ(EncodingWarnings(back), std::vector<std::string>{});
}

// Code page 866 has box drawing among the bytes B0 to DF. UTF-8 lead bytes D0 and D1 and the
// capitals of code page 1251 (C0 to DF) fall there, but its small letters (E0 to FF) do not. So
// "Хитрость" in 1251 is told by its first byte, D5, and "хитрость" is not. "рай" in 866 is E0 A0
// A9, which is also one well-formed UTF-8 character, yet has no byte in that range.
TEST(EncodingCheckTest, GuessesFromTheBytesThatCodePage866HasForBoxDrawing) {
  using checker::ForeignEncoding;
  struct Case {
    std::string text;
    ForeignEncoding expected;
  };
  const Case cases[] = {
      {"Cat", ForeignEncoding::kNone},
      {Convert("Хитрость", "UTF-8", "CP866"), ForeignEncoding::kNone},
      {Convert("рай", "UTF-8", "CP866"), ForeignEncoding::kNone},  // valid UTF-8, no box drawing
      {Convert("╔═╗ Меню", "UTF-8", "CP866"), ForeignEncoding::kNone},  // pseudo-graphics
      {"Хитрость", ForeignEncoding::kUtf8},
      {"\xEF\xBB\xBF"
       "Cat",
       ForeignEncoding::kUtf8},  // a byte order mark
      {"caf\xC3\xA9", ForeignEncoding::kUtf8},
      {Convert("Хитрость", "UTF-8", "CP1251"), ForeignEncoding::kCp1251},
      {Convert("хитрость", "UTF-8", "CP1251"), ForeignEncoding::kNone},  // no capital to tell
      {"\xD0", ForeignEncoding::kNone},  // a lone box-drawing character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checker::GuessEncoding(c.text), c.expected) << c.text;
  }
}

// A path of plain characters stays bare. Inside single quotes a quote cannot be escaped, so it
// closes the quoting, adds \' and opens it again. A leading dash is enough to have a word quoted.
TEST(EncodingCheckTest, CommandsQuotePathsForTheShell) {
  EXPECT_EQ(checker::ShellWord("quiz/creaques.txt"), "quiz/creaques.txt");
  EXPECT_EQ(checker::ShellWord("my quiz/creaques.txt"), "'my quiz/creaques.txt'");
  EXPECT_EQ(checker::ShellWord("it's/creaques.txt"), "'it'\\''s/creaques.txt'");
  EXPECT_EQ(checker::ShellWord("-x/creaques.txt"), "'-x/creaques.txt'");
}

}  // namespace

// The checker's exact limits, at them and one past: 20 diagnostics of one cause are shown and
// the 21st only counted; a place on a line that crosses a 64 KiB block of the line index; the
// notes of a missing closing quote, three shown and the fourth counted.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "checker/checks/check.h"
#include "checker/report/diagnostics_text.h"
#include "checker/report/summary.h"
#include "runtime/byte_file.h"

namespace {

// Checks the pair in memory and returns what creacheck prints for it, the closing line too.
std::string Printed(const std::string& stats, const std::string& questions) {
  checker::CheckResult result =
      checker::CheckData({"creastat.txt", "creaques.txt"}, [&](checker::DataFile file) {
        return runtime::FileImage::Of(file == checker::DataFile::kStats ? stats : questions);
      });
  return checker::FormatDiagnostics(result.Diagnostics(), result.files, checker::Charset::kCp866,
                                    checker::SourceLines::kLeftOut) +
         checker::FormatSummary(result, "");
}

std::string N(std::size_t n) { return std::to_string(n); }

std::string Repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

const std::string kStats = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
const std::string kQuestions = "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n";

// One cause repeated count times: the pair, and the lines shown for the i-th (from 0).
struct Repeat {
  const char* name;
  std::string (*stats)(std::size_t count);
  std::string (*questions)(std::size_t count);
  std::string (*shown)(std::size_t i);
  std::string last_note_at;  // FILE:LINE:COLUMN of the note that counts the rest, for 21
};

const Repeat kRepeats[] = {
    {"records that replace a value",
     [](std::size_t count) { return kStats + Repeated("Cat Mood Calm 4\r\n", count); },
     [](std::size_t) { return kQuestions; },
     [](std::size_t i) {
       // The first replaces line 1; each later one the record just before it.
       return "creastat.txt:" + N(3 + i) +
              ":1: warning: creature 'Cat' already has a value on stat 'Calm'; this record "
              "replaces it [-Wvalue-replaced]\ncreastat.txt:" +
              N(i == 0 ? 1 : 2 + i) + ":1: note: the earlier value\n";
     },
     "creastat.txt:23:1"},
    {"numbers after no stat name", [](std::size_t) { return kStats; },
     [](std::size_t count) { return kQuestions + Repeated("7\r\n", count); },
     [](std::size_t i) {
       return "creaques.txt:" + N(4 + i) +
              ":1: warning: number '7' follows no stat name and is skipped [-Wstray-number]\n";
     },
     "creaques.txt:24:1"},
    {"unknown words before a number", [](std::size_t) { return kStats; },
     [](std::size_t count) { return kQuestions + Repeated("  Calx 2\r\n", count); },
     [](std::size_t i) {
       return "creaques.txt:" + N(4 + i) +
              ":3: warning: 'Calx' is not a stat name, so it and the number after it are "
              "skipped; did you mean 'Calm'? [-Wunknown-stat-name]\n";
     },
     "creaques.txt:24:3"},
};

TEST(DiagnosticLimitsTest, TwentyOfOneCauseAreShownAndTheTwentyFirstIsCounted) {
  for (const Repeat& r : kRepeats) {
    SCOPED_TRACE(r.name);
    std::string twenty;
    for (std::size_t i = 0; i < 20; ++i) twenty += r.shown(i);
    EXPECT_EQ(Printed(r.stats(20), r.questions(20)), twenty + "creacheck: .: 20 warnings\n");

    const std::string printed = Printed(r.stats(21), r.questions(21));
    ASSERT_EQ(printed.substr(0, twenty.size()), twenty);
    // Then one note at the 21st, which counts it, and the closing line that counts all.
    const std::string rest = printed.substr(twenty.size());
    const std::string note = r.last_note_at + ": note: 1 more ";
    EXPECT_EQ(rest.substr(0, note.size()), note) << rest;
    const std::string end = " (21 in all); this is the last\ncreacheck: .: 21 warnings\n";
    ASSERT_GE(rest.size(), end.size());
    EXPECT_EQ(rest.substr(rest.size() - end.size()), end) << rest;
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 2) << rest;
  }
}

// A stat file whose second record for Cat and Calm starts at offset at, after the given
// padding on line 2 and beyond: the warning's place, and the earlier value's at 1:1.
struct Placed {
  const char* name;
  std::string padding;  // after the first record's line
  std::size_t line, column;
};

TEST(DiagnosticLimitsTest, PlacesOnLinesThatCrossA64KiBBlock) {
  constexpr std::size_t kBlock = 65536;
  const std::string first = "Cat Mood Calm 5\r\n";  // 17 bytes
  auto spaces = [&](std::size_t record_at) { return std::string(record_at - first.size(), ' '); };
  const Placed cases[] = {
      {"the record ends block 0", spaces(kBlock - 1), 2, kBlock - 1 - 17 + 1},
      {"the record starts block 1", spaces(kBlock), 2, kBlock - 17 + 1},
      {"the record one into block 1", spaces(kBlock + 1), 2, kBlock + 1 - 17 + 1},
      {"a line over two whole blocks", spaces(3 * kBlock + 5), 2, 3 * kBlock + 5 - 17 + 1},
      // The line feed that ends block 0 starts the record's line at block 1.
      {"a line that starts a block", std::string(kBlock - 17, '\n'), 2 + kBlock - 17, 1},
      {"a line that starts one past a block", std::string(kBlock - 16, '\n'), 2 + kBlock - 16, 1},
      // Line feeds in block 0, then a line that runs into block 2.
      {"lines in block 0, the place in block 2", std::string(100, '\n') + spaces(2 * kBlock + 9),
       2 + 100, 2 * kBlock + 9 - 17 + 1},
      // Lines in every block before the record's.
      {"a line in each block",
       [&] {
         std::string padding;
         for (int b = 0; b < 3; ++b) padding += std::string(kBlock - 1, ' ') + "\n";
         return padding + "   ";
       }(),
       2 + 3, 4},
  };
  for (const Placed& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stats = first + c.padding + "Cat Mood Calm 4\r\nDog Mood Bold 5\r\n";
    EXPECT_EQ(Printed(stats, kQuestions),
              "creastat.txt:" + N(c.line) + ":" + N(c.column) +
                  ": warning: creature 'Cat' already has a value on stat 'Calm'; this record "
                  "replaces it [-Wvalue-replaced]\n"
                  "creastat.txt:1:1: note: the earlier value\n"
                  "creacheck: .: 1 warning\n");
  }
}

// A closing quote missing on line 3: the text runs into line 4, whose quotes then pair with
// the wrong ones (a quoted text outside any option is the first warning that follows), and
// count unknown words before a number follow.
std::string MissingQuoteThen(std::size_t words) {
  return "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\r\n: \"C\" Bold 1 \"\r\n" +
         Repeated("Calx 1\r\n", words);
}
const std::string kMissingQuote =
    "creaques.txt:3:3: warning: the closing quote of this text is probably missing: it runs over "
    "a line break into what looks like the next statement, and createst shows it as \"B : C\" "
    "[-Wmissing-closing-quote]\n"
    "creaques.txt:4:1: note: the statement the text runs into\n"
    "creaques.txt:4:5: note: quoted text outside a question or an option is skipped\n";
std::string UnknownNote(std::size_t line) {
  return "creaques.txt:" + N(line) +
         ":1: note: 'Calx' is not a stat name, so it and the number after it are skipped; did "
         "you mean 'Calm'?\n";
}

TEST(DiagnosticLimitsTest, AMissingQuoteShowsThreeWarningsThatFollowAsNotesAndCountsTheFourth) {
  EXPECT_EQ(Printed(kStats, MissingQuoteThen(2)),
            kMissingQuote + UnknownNote(5) + UnknownNote(6) + "creacheck: .: 1 warning\n");
  EXPECT_EQ(Printed(kStats, MissingQuoteThen(3)),
            kMissingQuote + UnknownNote(5) + UnknownNote(6) +
                "creaques.txt:7:1: note: 1 more warning after it, which may follow from the "
                "missing quote, is not shown; the last is here\n"
                "creacheck: .: 2 warnings\n");
  EXPECT_EQ(Printed(kStats, MissingQuoteThen(4)),
            kMissingQuote + UnknownNote(5) + UnknownNote(6) +
                "creaques.txt:8:1: note: 2 more warnings after it, which may follow from the "
                "missing quote, are not shown; the last is here\n"
                "creacheck: .: 3 warnings\n");
}

}  // namespace

// The benchmark's hostile shapes, made small, are what their rows claim: the bytes have the
// shape (no line feed, one quoted text, one long name) and the checker meets on them what the
// rows time: new names far along one line, a closing quote missing before misspelt stat
// names, suggestions among long names, a name that mixes Latin and Cyrillic letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bench/corpus.h"
#include "checker/checks/check.h"
#include "checker/report/diagnostics_text.h"
#include "checker/report/summary.h"
#include "profiles/profile_tables.h"
#include "runtime/byte_file.h"

namespace {

checker::CheckResult Check(const bench::DataSet& set) {
  return checker::CheckData({"creastat.txt", "creaques.txt"}, [&](checker::DataFile file) {
    return runtime::FileImage::Of(file == checker::DataFile::kStats ? set.stat_file
                                                                    : set.question_file);
  });
}

std::string Printed(const checker::CheckResult& result) {
  return checker::FormatDiagnostics(result.Diagnostics(), result.files, checker::Charset::kCp866,
                                    checker::SourceLines::kLeftOut) +
         checker::FormatSummary(result, "");
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) {
    ++count;
  }
  return count;
}

TEST(HostileCorpusTest, NewNamesAfterBlanksOnOneLine) {
  const bench::DataSet set = bench::SpacesThenNewNames(9009, 100000);
  EXPECT_EQ(set.answers, "\x1b");
  EXPECT_EQ(set.stat_file.find('\n'), std::string::npos);
  EXPECT_EQ(set.stat_file.find_first_not_of(' '), 100000u);
  const checker::CheckResult result = Check(set);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.tables.creatures, 64);
  EXPECT_EQ(result.tables.stats, 256);
  // The dropped creatures are reported far along line 1.
  EXPECT_NE(Printed(result).find("creastat.txt:1:1000"), std::string::npos) << Printed(result);
}

TEST(HostileCorpusTest, RecordsOnOneLine) {
  const bench::DataSet set = bench::RecordsOnOneLine(1010, 200000);
  EXPECT_GE(set.stat_file.size(), 200000u);
  EXPECT_EQ(set.stat_file.find_first_of("\r\n"), std::string::npos);
  const checker::CheckResult result = Check(set);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.tables.creatures, 64);
  EXPECT_EQ(result.tables.groups, 64);
  EXPECT_EQ(result.tables.stats, 256);
  // The stats are first written one after another, the last near the end of the line.
  std::size_t previous = 0;
  for (int32_t s = 0; s < 256; ++s) {
    const std::size_t at = set.stat_file.find(" " + std::string(creast_u::Stats[s].name) + " ");
    EXPECT_GE(at, previous) << s;
    previous = at;
  }
  EXPECT_GT(previous, set.stat_file.size() / 10 * 9);
}

TEST(HostileCorpusTest, LineFeedsInOneQuotedText) {
  const bench::DataSet set = bench::LineFeedsInQuote(100000);
  EXPECT_EQ(set.question_file.size(), 100000u);
  EXPECT_EQ(set.question_file.substr(0, 4), "? \"x");
  EXPECT_EQ(set.question_file.substr(set.question_file.size() - 4), "y\"\r\n");
  EXPECT_EQ(std::count(set.question_file.begin(), set.question_file.end(), '\n'), 100000 - 7);
  const checker::CheckResult result = Check(set);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.tables.questions, 1);
}

TEST(HostileCorpusTest, MisspeltNamesAfterAMissingQuote) {
  for (bool one_line : {false, true}) {
    SCOPED_TRACE(one_line ? "one line" : "a line each");
    const bench::DataSet set = bench::WordsAfterMissingQuote(1111, 200000, one_line);
    EXPECT_GE(set.question_file.size(), 200000u);
    const checker::CheckResult result = Check(set);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.tables.stats, 256);
    const std::string printed = Printed(result);
    EXPECT_EQ(Count(printed, "warning: the closing quote of this text is probably missing"), 1u)
        << printed;
    // The first words are notes with a suggestion each; the rest, thousands, are counted.
    EXPECT_EQ(Count(printed, "did you mean"), 3u) << printed;
    EXPECT_GT(result.warnings(), 10000u);
  }
}

TEST(HostileCorpusTest, LongUnknownWordsAmongLongNames) {
  const struct {
    bench::LongWord kind;
    std::size_t suggestions;
  } cases[] = {{bench::LongWord::kRandom, 0},
               {bench::LongWord::kSharedPrefix, 0},
               {bench::LongWord::kShifted, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const bench::DataSet set = bench::LongNamesAndWords(1212, c.kind, 5000);
    EXPECT_GT(set.stat_file.size(), 256u * 5000);
    const checker::CheckResult result = Check(set);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.tables.stats, 256);
    const std::string printed = Printed(result);
    EXPECT_EQ(Count(printed, "' is not a stat name"), 20u);
    EXPECT_EQ(Count(printed, "did you mean"), c.suggestions);
  }
}

TEST(HostileCorpusTest, OneLongName) {
  const struct {
    bench::LongName kind;
    const char* said;  // what the check says about it, in part
  } cases[] = {
      {bench::LongName::kLatinCreature, "no problems found"},
      {bench::LongName::kStat, "no option moves stat '"},
      {bench::LongName::kMixedCreature, "mixes Latin and Cyrillic letters"},
      {bench::LongName::kUnknownWord, "' is not a stat name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const bench::DataSet set = bench::OneLongName(1313, 300000, c.kind);
    EXPECT_GE(std::max(set.stat_file.size(), set.question_file.size()), 300000u);
    const checker::CheckResult result = Check(set);
    ASSERT_TRUE(result.loaded);
    EXPECT_NE(Printed(result).find(c.said), std::string::npos) << Printed(result);
  }
}

}  // namespace

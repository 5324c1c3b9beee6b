// The generated data sets are what the timings take them for: the full set fills every table
// to its capacity and its answer sheet answers every question, the ordinary sets load without a
// failure, the two per-token sets differ in nothing but their stat names, and the sets for the
// checker hold one record repeated, or line feeds before a few records.
#include "bench/corpus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "profiles/profile_tables.h"
#include "profiles/stat_file.h"
#include "questionnaire/question_file.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/token_reader.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::TempDir;

// Loads both files of set into the global tables. The tables are shared by all tests in the
// process, so both Init calls come before the loads; the exact counts checked below depend on
// that. The stats are loaded before the questions, whose effects refer to them by index.
void LoadBoth(const TempDir& dir, const bench::DataSet& set) {
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();
  creast_u::LoadCreatureStats(dir.Write("creastat.txt", set.stat_file).c_str());
  creaques::LoadQuestions(dir.Write("creaques.txt", set.question_file).c_str());
}

// Writes bytes to a file and collects what ReadToken returns until the file ends, in file order.
// Tests can then compare two files token by token at the same index.
std::vector<std::string> Tokens(const TempDir& dir, const std::string& bytes) {
  runtime::ByteFile file(dir.Write("tokens.txt", bytes).c_str());
  std::vector<std::string> tokens;
  std::string token;
  while (!file.AtEnd()) {
    creaques::ReadToken(file, token);
    tokens.push_back(token);
  }
  return tokens;
}

TEST(CorpusTest, MaximumCapacityFillsEveryTable) {
  TempDir dir;
  const bench::DataSet set = bench::MaximumCapacity(3003);
  LoadBoth(dir, set);
  EXPECT_EQ(creast_u::CreatureCount, creast_u::MaxCreatures);
  EXPECT_EQ(creast_u::StatCount, creast_u::MaxStats);
  EXPECT_EQ(creast_u::StatGroupCount, creast_u::MaxStatGroups);
  for (int32_t c = 0; c < creast_u::MaxCreatures; ++c) {
    for (int32_t s = 0; s < creast_u::MaxStats; ++s) {
      // ASSERT rather than EXPECT: the first empty cell ends the test instead of printing a line
      // for each one.
      ASSERT_NE(creast_u::CreatureValues[c][s], creast_u::NoValue) << c << ", " << s;
    }
  }
  EXPECT_EQ(creaques::QuestionCount, creaques::MaxQuestions);
  EXPECT_EQ(creaques::OptionCount, creaques::MaxOptions);
  EXPECT_EQ(creaques::EffectCount, creaques::MaxEffects);
  // One key per question, each naming one of its four options, and one for the pause.
  ASSERT_EQ(set.answers.size(), static_cast<std::size_t>(creaques::MaxQuestions) + 1);
  // The loop stops before the last key, the one for the pause, whose value is left unchecked. The
  // answers are compared as characters, '1' to '4', not as numbers.
  for (int q = 0; q < creaques::MaxQuestions; ++q) {
    EXPECT_GE(set.answers[q], '1');
    EXPECT_LE(set.answers[q], '4');
  }
}

TEST(CorpusTest, OrdinaryFilesLoadWithEffectsOnTheirStats) {
  TempDir dir;
  bench::Random random(1);
  std::vector<std::string> stats = bench::DistinctNames(random, 200);
  bench::DataSet set;
  // Both files are made from the same list of names, so that effects in the questions can find
  // their stats.
  set.stat_file = bench::OrdinaryStatRecords(random, stats, 200000);
  set.question_file = bench::OrdinaryQuestions(random, stats, 200000);
  EXPECT_GE(set.stat_file.size(), 200000u);
  EXPECT_GE(set.question_file.size(), 200000u);
  LoadBoth(dir, set);
  // All 200 names must turn up among the stat records, and nothing else may be taken for a stat.
  EXPECT_EQ(creast_u::StatCount, 200);
  EXPECT_EQ(creaques::QuestionCount, creaques::MaxQuestions);
  EXPECT_GT(creaques::EffectCount, 1000);

  // Cutting to a size must keep whole lines: the result is a prefix of the file, ends in a line
  // feed, and at a limit of 100000 bytes loses fewer than 1000 of them.
  const std::string half = bench::LinesWithin(set.question_file, 100000);
  EXPECT_LE(half.size(), 100000u);
  EXPECT_GT(half.size(), 99000u);
  EXPECT_EQ(half, set.question_file.substr(0, half.size()));
  EXPECT_EQ(half.back(), '\n');
}

TEST(CorpusTest, PerTokenSetsDifferOnlyInStatNames) {
  TempDir dir;
  const std::vector<std::string> short_names = bench::ShortStatNames();
  const std::vector<std::string> long_names = bench::LongPrefixedStatNames();
  ASSERT_EQ(short_names.size(), 8u);
  ASSERT_EQ(long_names.size(), 256u);
  for (const std::string& name : long_names) ASSERT_EQ(name.size(), bench::kLongNameWidth);
  const std::set<std::string> names(long_names.begin(), long_names.end());
  // A set drops duplicates, so a size of 256 shows that the long names all differ.
  ASSERT_EQ(names.size(), 256u);

  // Two generators with the same seed make the same choices for both files, which leaves the names
  // as the only source of difference. Sharing one generator would let the second file continue
  // where the first stopped.
  bench::Random short_random(5005), long_random(5005);
  const std::string short_file =
      bench::EffectHeavyQuestions(short_random, short_names, 400, bench::kLongNameWidth);
  const std::string long_file =
      bench::EffectHeavyQuestions(long_random, long_names, 400, bench::kLongNameWidth);
  EXPECT_EQ(short_file.size(), long_file.size());
  const std::vector<std::string> short_tokens = Tokens(dir, short_file);
  const std::vector<std::string> long_tokens = Tokens(dir, long_file);
  ASSERT_EQ(short_tokens.size(), long_tokens.size());
  const std::set<std::string> short_set(short_names.begin(), short_names.end());
  int names_seen = 0;
  for (std::size_t i = 0; i < short_tokens.size(); ++i) {
    // A short stat name must face one of the long names at the same index; any other token must be
    // identical in both files.
    if (short_set.count(short_tokens[i]) != 0) {
      EXPECT_EQ(names.count(long_tokens[i]), 1u) << i;
      ++names_seen;
    } else {
      EXPECT_EQ(short_tokens[i], long_tokens[i]) << i;
    }
  }
  // The total is 3200 names. Without this check the loop could pass on files that hold few names
  // or none.
  EXPECT_EQ(names_seen, 400 * 8);
}

TEST(CorpusTest, RepeatedRecordIsOneRecordOverAndOver) {
  TempDir dir;
  const std::string record(bench::kRepeatedRecord);
  const bench::DataSet set = bench::RepeatedRecord(100000);
  // The integer division rounds down to whole records: if a record had 30 bytes, 100000 would give
  // 3333 of them, or 99990 bytes.
  ASSERT_EQ(set.stat_file.size(), 100000 / record.size() * record.size());
  for (std::size_t at = 0; at < set.stat_file.size(); at += record.size()) {
    ASSERT_EQ(set.stat_file.compare(at, record.size(), record), 0) << at;
  }
  LoadBoth(dir, set);
  // However often the record is repeated, its creature, stat and question are each stored once.
  EXPECT_EQ(creast_u::CreatureCount, 1);
  // ASSERT, because the next lines read the first entry; the effect count below is guarded for the
  // same reason.
  ASSERT_EQ(creast_u::StatCount, 1);
  EXPECT_EQ(creast_u::Stats[0].name, bench::kRepeatedStat);
  EXPECT_EQ(creast_u::CreatureValues[0][0], 7);
  // Both options move the record's stat.
  EXPECT_EQ(creaques::QuestionCount, 1);
  EXPECT_EQ(creaques::OptionCount, 2);
  ASSERT_EQ(creaques::EffectCount, 2);
  EXPECT_EQ(creaques::Effects[0].option, 0);
  EXPECT_EQ(creaques::Effects[1].option, 1);
  EXPECT_EQ(creaques::Effects[0].stat, 0);
  EXPECT_EQ(creaques::Effects[1].stat, 0);

  // A size below one record still gives one.
  EXPECT_EQ(bench::RepeatedRecord(5).stat_file, record);
}

TEST(CorpusTest, LineFeedsFirstHoldsOnlyLineFeedsInItsFirstHalf) {
  TempDir dir;
  const bench::DataSet set = bench::LineFeedsFirst(7007, 100000);
  // The index of the first other byte equals the number of line feeds before it. A file of line
  // feeds alone would give npos and fail the check as well.
  const std::size_t first_other = set.stat_file.find_first_not_of('\n');
  EXPECT_EQ(first_other, 50000u);
  // Fewer than 10000 bytes follow the 50000 line feeds, so skipping them is most of the work of
  // reading the file.
  EXPECT_LT(set.stat_file.size(), 60000u);
  LoadBoth(dir, set);
  EXPECT_EQ(creast_u::CreatureCount, 4);
  ASSERT_EQ(creast_u::StatCount, 8);
  // Every one of the 4 creatures has a value for each of the 8 stats, 32 in all.
  for (int32_t c = 0; c < 4; ++c) {
    for (int32_t s = 0; s < 8; ++s) {
      EXPECT_NE(creast_u::CreatureValues[c][s], creast_u::NoValue) << c << ", " << s;
    }
  }
  EXPECT_GT(creaques::QuestionCount, 0);
  EXPECT_GT(creaques::EffectCount, 0);
}

}  // namespace

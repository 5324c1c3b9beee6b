// The balance report's blocks and threads against sheets played one by one through the
// interview's own steps: random sheets over several blocks of kBlockSheets (each block its own
// series, the last one short), every sheet of a questionnaire of several blocks, the sheets
// without a dominant creature added up over the threads, and the search's own figures, walk
// by walk, for creatures that no random sheet makes dominant.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/random.h"
#include "checker/analysis/rare_search.h"
#include "checker/analysis/sheet_scorer.h"
#include "checker/checks/check.h"
#include "runtime/byte_file.h"
#include "tests/support/synthetic_data.h"

namespace {

using checker::BalanceReport;
using checker::kBlockSheets;

void Load(const std::string& stats, const std::string& questions) {
  checker::CheckResult result =
      checker::CheckData({"creastat.txt", "creaques.txt"}, [&](checker::DataFile file) {
        return runtime::FileImage::Of(file == checker::DataFile::kStats ? stats : questions);
      });
  ASSERT_TRUE(result.loaded);
}

BalanceReport Measure(uint64_t limit, uint32_t jobs) {
  checker::BalanceSettings settings;
  settings.limit = limit;
  settings.jobs = jobs;
  return checker::MeasureBalance(settings);
}

// What the report says of the sheets played, worked out one sheet at a time.
struct Played {
  std::vector<uint64_t> dominant, secondary;
  uint64_t no_dominant = 0;
  std::vector<std::optional<std::string>> example;

  explicit Played(std::size_t creatures)
      : dominant(creatures, 0), secondary(creatures, 0), example(creatures) {}
  void Add(const std::vector<uint8_t>& choices) {
    const checker::SheetOutcome outcome = checker::PlaySheet(choices);
    if (outcome.dominant < 0) {
      ++no_dominant;
      return;
    }
    ++dominant[outcome.dominant];
    if (outcome.secondary >= 0) ++secondary[outcome.secondary];
    if (!example[outcome.dominant]) example[outcome.dominant] = checker::SheetKeys(choices);
  }
};

void ExpectSame(const BalanceReport& report, const Played& played, uint64_t sheets) {
  EXPECT_EQ(report.sheets, sheets);
  EXPECT_EQ(report.dominant, played.dominant);
  EXPECT_EQ(report.secondary, played.secondary);
  EXPECT_EQ(report.no_dominant, played.no_dominant);
  EXPECT_EQ(report.example, played.example);
}

// Three creatures, each with the highest level on a stat of its own, so that each scores the
// user's level on its stat; the later questions take points away as often as they add them,
// so that on many sheets the user's totals are 0 or below and no creature scores above 0.
const char kStats[] = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nFox Mood Shy 5\r\n";
std::string Questions(int count) {
  std::string questions =
      "? \"Q1\"\r\n: \"a\" Calm 1\r\n: \"b\" Bold 1\r\n: \"c\" Shy 1\r\n: \"d\"\r\n";
  for (int q = 2; q <= count; ++q) {
    questions += "? \"Q" + std::to_string(q) + "\"\r\n: \"a\" Calm " + std::to_string(q % 3) +
                 " Shy -1\r\n: \"b\" Bold 1 Calm -2\r\n: \"c\" Shy 1 Bold -1\r\n";
  }
  return questions;
}

TEST(BalanceBlocksTest, RandomSheetsOfEachBlockAreThatBlocksOwnOnAnyNumberOfThreads) {
  // 4 * 3^12 sheets, far more than are played.
  Load(kStats, Questions(13));
  const std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  ASSERT_EQ(asked.size(), 13u);
  constexpr uint64_t kMost = 2 * kBlockSheets + 7000;
  // Sheet by sheet, block by block: each block draws its sheets from its own seed.
  std::vector<std::vector<uint8_t>> sheets;
  for (uint64_t block = 0; block * kBlockSheets < kMost; ++block) {
    checker::Random random(checker::DerivedSeed(checker::kBalanceSeed, block));
    for (uint64_t i = 0; i < kBlockSheets && sheets.size() < kMost; ++i) {
      std::vector<uint8_t> choices;
      for (const checker::ListedQuestion& q : asked) {
        choices.push_back(static_cast<uint8_t>(random.Below(static_cast<uint32_t>(q.choosable))));
      }
      sheets.push_back(std::move(choices));
    }
  }
  for (uint64_t limit : {kBlockSheets, kBlockSheets + 1, kMost}) {
    Played played(3);
    for (uint64_t sheet = 0; sheet < limit; ++sheet) played.Add(sheets[sheet]);
    ASSERT_GT(played.no_dominant, 0u);
    for (uint32_t jobs : {1u, 3u, 8u}) {
      SCOPED_TRACE(std::to_string(limit) + " sheets on " + std::to_string(jobs) + " threads");
      const BalanceReport report = Measure(limit, jobs);
      EXPECT_FALSE(report.exhaustive);
      EXPECT_EQ(report.seed, checker::kBalanceSeed);
      ExpectSame(report, played, limit);
    }
  }
}

TEST(BalanceBlocksTest, EverySheetOfSeveralBlocksIsPlayedOnceOnAnyNumberOfThreads) {
  // 4 * 3^8 = 26244 sheets: one block and most of another.
  Load(kStats, Questions(9));
  const std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  Played played(3);
  std::vector<uint8_t> choices(asked.size(), 0);
  uint64_t sheets = 0;
  for (bool more = true; more; ++sheets) {
    played.Add(choices);
    std::size_t j = asked.size();
    while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
    more = j > 0;
  }
  ASSERT_EQ(sheets, 26244u);
  ASSERT_GT(played.no_dominant, 0u);
  for (uint32_t jobs : {1u, 2u, 5u, 16u}) {
    SCOPED_TRACE(std::to_string(jobs) + " threads");
    const BalanceReport report = Measure(1000000, jobs);
    EXPECT_TRUE(report.exhaustive);
    ExpectSame(report, played, sheets);
  }
}

// The search for one creature, walk after walk on one thread, as the report documents it:
// the walks share the creature's budget, the first that finds a sheet is the one reported,
// and what was scored is the budgets of the walks before it and what it scored itself.
struct Searched {
  checker::SearchState state = checker::SearchState::kNotFound;
  std::optional<std::string> keys;
  uint64_t scored = 0;
  uint32_t walk = 0;  // the walk that found it
};

Searched SearchAlone(const BalanceReport& report, int32_t target) {
  const std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  checker::SheetScorer scorer(asked);
  Searched searched;
  const uint64_t budget = report.search_budget;
  const uint32_t starts = report.search_starts;
  uint64_t before = 0;
  for (uint32_t start = 0; start < starts; ++start) {
    const uint64_t share = budget / starts + (start < budget % starts ? 1 : 0);
    const uint64_t seed = checker::DerivedSeed(
        report.search_seed,
        uint64_t{checker::kMostSearchStarts} * static_cast<uint64_t>(target) + start);
    const checker::WalkResult walk =
        checker::WalkToDominant(scorer, asked, target, seed, share, [] { return false; });
    if (walk.found) {
      if (checker::PlaySheet(walk.choices).dominant != target) break;
      searched.state = checker::SearchState::kFound;
      searched.keys = checker::SheetKeys(walk.choices);
      searched.scored = before + walk.scored;
      searched.walk = start;
      return searched;
    }
    before += share;
  }
  searched.scored = budget;
  return searched;
}

TEST(BalanceBlocksTest, TheSearchsFiguresAreThoseOfItsWalksInOrder) {
  // Rare is dominant on about one random sheet in 65 million; Twin, C1's profile listed after
  // it, never is, so its walks spend the whole budget.
  testing_support::DataPair pair = testing_support::RareCreaturePair();
  Load(pair.stats + "Twin Mood A 5\r\nTwin Mood B 1\r\n", pair.questions);
  const std::vector<std::string> names = {"Rare", "Twin"};
  for (uint64_t limit : {20000u, 60000u}) {
    SCOPED_TRACE(std::to_string(limit) + " sheets");
    const BalanceReport one = Measure(limit, 1);
    ASSERT_FALSE(one.exhaustive);
    EXPECT_EQ(one.search_seed, checker::kBalanceSeed);
    EXPECT_EQ(one.search_budget, limit);  // for each of Rare and Twin
    EXPECT_EQ(one.search_starts, 1u);     // a walk has at least 250000
    for (uint32_t jobs : {1u, 4u, 16u}) {
      SCOPED_TRACE(std::to_string(jobs) + " threads");
      const BalanceReport report = jobs == 1 ? one : Measure(limit, jobs);
      for (const std::string& name : names) {
        SCOPED_TRACE(name);
        int32_t c = 0;
        while (report.creatures[static_cast<std::size_t>(c)] != name) ++c;
        const Searched expected = SearchAlone(report, c);
        const checker::CreatureSearch& search = report.search[static_cast<std::size_t>(c)];
        EXPECT_EQ(search.state, expected.state);
        EXPECT_EQ(search.keys, expected.keys);
        EXPECT_EQ(search.scored, expected.scored);
        if (name == "Twin") {
          EXPECT_EQ(search.state, checker::SearchState::kNotFound);
        }
      }
    }
  }
}

}  // namespace

// The fast sheet scorer of the balance report against the interview's own calls: on every
// sheet tried, the same dominant and secondary creature and the same score for every creature.
#include "checker/analysis/sheet_scorer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "checker/checks/check.h"
#include "checker/checks/questionnaire_check.h"
#include "profiles/creast_u.h"
#include "tests/support/check_texts.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using checker::ListedQuestion;
using checker::SheetScorer;

// Loads the pair, which must load without error.
void Load(const testing_support::DataPair& pair) {
  ASSERT_TRUE(testing_support::CheckTexts(pair).loaded);
}

// Every sheet when there are at most count of them, else count random ones.
std::vector<std::vector<uint8_t>> Sheets(const std::vector<ListedQuestion>& asked, int count,
                                         uint64_t seed) {
  uint64_t possible = 1;
  for (const ListedQuestion& q : asked) {
    if (possible <= static_cast<uint64_t>(count)) possible *= q.choosable;
  }
  std::vector<std::vector<uint8_t>> sheets;
  std::vector<uint8_t> choices(asked.size(), 0);
  if (possible <= static_cast<uint64_t>(count)) {
    for (uint64_t sheet = 0; sheet < possible; ++sheet) {
      sheets.push_back(choices);
      std::size_t j = asked.size();
      while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
    }
    return sheets;
  }
  std::mt19937_64 random(seed);
  for (int sheet = 0; sheet < count; ++sheet) {
    for (std::size_t j = 0; j < asked.size(); ++j) {
      choices[j] = static_cast<uint8_t>(random() % asked[j].choosable);
    }
    sheets.push_back(choices);
  }
  return sheets;
}

// Plays the sheets both ways and expects the same outcome and scores; returns whether the
// scorer took the 16-bit lanes.
bool ExpectSameOnSheets(int count, uint64_t seed) {
  std::vector<ListedQuestion> asked = checker::ListQuestions();
  SheetScorer scorer(asked);
  for (const std::vector<uint8_t>& choices : Sheets(asked, count, seed)) {
    checker::SheetOutcome played = checker::PlaySheet(choices);
    std::vector<int32_t> scores;
    for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
      scores.push_back(creast_u::CreatureScore(c));
    }
    checker::SheetOutcome scored = scorer.Score(choices.data());
    EXPECT_EQ(scored, played) << "sheet " << checker::SheetKeys(choices);
    EXPECT_EQ(scorer.scores(), scores) << "sheet " << checker::SheetKeys(choices);
    if (::testing::Test::HasFailure()) break;
  }
  return scorer.narrow();
}

// Scores every neighbour of each sheet (each answer changed to each other choice) from the base
// sheet, in both forms, and in full, and expects the same outcome and scores; and the fine
// scores of the neighbour equal to those of the changed sheet set as a base of its own.
void ExpectNeighboursSameAsInFull(int count, uint64_t seed) {
  std::vector<ListedQuestion> asked = checker::ListQuestions();
  SheetScorer neighbours(asked), fine_neighbours(asked), full(asked);
  for (std::vector<uint8_t> choices : Sheets(asked, count, seed)) {
    const checker::SheetOutcome whole = full.Score(choices.data());
    EXPECT_EQ(neighbours.SetBase(choices.data()), whole);
    EXPECT_EQ(neighbours.base_scores(), full.scores());
    EXPECT_EQ(fine_neighbours.SetFineBase(choices.data()), whole);
    EXPECT_EQ(fine_neighbours.base_scores(), full.scores());
    for (std::size_t j = 0; j < asked.size(); ++j) {
      const uint8_t was = choices[j];
      for (int choice = 0; choice < asked[j].choosable; ++choice) {
        if (choice == was) continue;
        choices[j] = static_cast<uint8_t>(choice);
        const std::string sheet = "sheet " + checker::SheetKeys(choices);
        const checker::SheetOutcome changed = full.Score(choices.data());
        EXPECT_EQ(neighbours.ScoreNeighbour(j, static_cast<uint8_t>(choice)), changed) << sheet;
        EXPECT_EQ(neighbours.neighbour_scores(), full.scores()) << sheet;
        EXPECT_EQ(fine_neighbours.ScoreFineNeighbour(j, static_cast<uint8_t>(choice)), changed)
            << sheet;
        EXPECT_EQ(fine_neighbours.neighbour_scores(), full.scores()) << sheet;
        full.SetFineBase(choices.data());
        EXPECT_EQ(fine_neighbours.neighbour_fine_scores(), full.base_fine_scores()) << sheet;
        if (::testing::Test::HasFailure()) return;
      }
      choices[j] = was;
    }
  }
}

// Walks from each sheet by taking neighbours one after another (the one scored last made the
// base) and expects each base, and each neighbour scored from it, the same as from a base set
// afresh on the same choices.
void ExpectTakenNeighboursSameAsSetAfresh(int count, int steps, uint64_t seed) {
  std::vector<ListedQuestion> asked = checker::ListQuestions();
  std::vector<std::size_t> open;
  for (std::size_t j = 0; j < asked.size(); ++j) {
    if (asked[j].choosable > 1) open.push_back(j);
  }
  if (open.empty()) return;
  SheetScorer walking(asked), afresh(asked);
  std::mt19937_64 random(seed);
  for (std::vector<uint8_t> choices : Sheets(asked, count, seed)) {
    walking.SetFineBase(choices.data());
    for (int step = 0; step < steps; ++step) {
      // One neighbour scored and passed over, then the one taken.
      for (int scored = 0; scored < 2; ++scored) {
        const std::size_t j = open[random() % open.size()];
        const auto others = static_cast<uint8_t>(asked[j].choosable - 1);
        auto choice = static_cast<uint8_t>(random() % others);
        if (choice >= choices[j]) ++choice;
        walking.ScoreFineNeighbour(j, choice);
        if (scored == 1) {
          choices[j] = choice;
          const checker::SheetOutcome taken = walking.TakeFineNeighbour();
          const std::string sheet = "sheet " + checker::SheetKeys(choices);
          EXPECT_EQ(taken, afresh.SetFineBase(choices.data())) << sheet;
          EXPECT_EQ(walking.base_choices(), choices) << sheet;
          EXPECT_EQ(walking.base_scores(), afresh.base_scores()) << sheet;
          EXPECT_EQ(walking.base_fine_scores(), afresh.base_fine_scores()) << sheet;
          // And every neighbour of the base taken.
          for (std::size_t k : open) {
            const auto next = static_cast<uint8_t>((choices[k] + 1) % asked[k].choosable);
            EXPECT_EQ(walking.ScoreFineNeighbour(k, next), afresh.ScoreFineNeighbour(k, next))
                << sheet;
            EXPECT_EQ(walking.neighbour_scores(), afresh.neighbour_scores()) << sheet;
            EXPECT_EQ(walking.neighbour_fine_scores(), afresh.neighbour_fine_scores()) << sheet;
          }
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

TEST(SheetScorerTest, TakesANeighbourAsTheBaseAsIfSetAfresh) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("pair " + std::to_string(seed));
    Load(testing_support::AwkwardPair(seed));
    ExpectTakenNeighboursSameAsSetAfresh(3, 12, seed);
    if (HasFailure()) return;
  }
  SCOPED_TRACE("sample data");
  Load(testing_support::SampleData());
  ExpectTakenNeighboursSameAsSetAfresh(5, 40, 3);
}

TEST(SheetScorerTest, EqualsTheInterviewOnTheSampleData) {
  Load(testing_support::SampleData());
  EXPECT_TRUE(ExpectSameOnSheets(20000, 1));
}

TEST(SheetScorerTest, EqualsTheInterviewOnAwkwardValues) {
  // Both ways of summing must be taken by some of the pairs.
  int narrow = 0, wide = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("pair " + std::to_string(seed));
    Load(testing_support::AwkwardPair(seed));
    (ExpectSameOnSheets(200, seed) ? narrow : wide) += 1;
    if (HasFailure()) break;
  }
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 0);
}

TEST(SheetScorerTest, ScoresNeighboursAsInFull) {
  // The awkward values make totals that read as no value on the way, wrap around and raise a
  // group's maximum on the way and fall back; answers often move stats of one group.
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("pair " + std::to_string(seed));
    Load(testing_support::AwkwardPair(seed));
    ExpectNeighboursSameAsInFull(20, seed);
    if (HasFailure()) return;
  }
  SCOPED_TRACE("sample data");
  Load(testing_support::SampleData());
  ExpectNeighboursSameAsInFull(30, 7);
}

TEST(SheetScorerTest, EqualsTheInterviewOnAMaximumSizePair) {
  Load(testing_support::MaximumPair(1));
  ASSERT_EQ(creast_u::CreatureCount, creast_u::MaxCreatures);
  ASSERT_EQ(creast_u::StatCount, creast_u::MaxStats);
  EXPECT_TRUE(ExpectSameOnSheets(300, 2));
}

TEST(SheetScorerTest, EverySheetStartsFromAFreshProfile) {
  // A sheet with large totals raises the user's group maxima; the next sheet must not see them,
  // as a new interview would not.
  Load({"Cat Mood Calm 5\r\nCat Mood Bold 2\r\nDog Mood Calm 2\r\n",
        "? \"Q1\"\r\n: \"A\" Calm 2\r\n: \"B\" Calm 50\r\n? \"Q2\"\r\n: \"C\" Bold 1\r\n"});
  std::vector<ListedQuestion> asked = checker::ListQuestions();
  SheetScorer scorer(asked);
  const std::vector<uint8_t> small = {0, 0}, large = {1, 0};
  checker::SheetOutcome alone = checker::PlaySheet(small);
  std::vector<int32_t> alone_scores = {creast_u::CreatureScore(0), creast_u::CreatureScore(1)};
  checker::PlaySheet(large);
  EXPECT_EQ(checker::PlaySheet(small), alone);
  EXPECT_EQ(std::vector<int32_t>({creast_u::CreatureScore(0), creast_u::CreatureScore(1)}),
            alone_scores);
  scorer.Score(large.data());
  EXPECT_EQ(scorer.Score(small.data()), alone);
  EXPECT_EQ(scorer.scores(), alone_scores);
}

}  // namespace

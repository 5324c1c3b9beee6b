// Scoring creatures against the user's profile, and the verdict.
#include "profiles/matching.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "profiles/profile_tables.h"

namespace {

using namespace creast_u;

constexpr int32_t kMin = INT32_MIN;

class MatchingTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCreatureTables(); }

  // Gives the user a total on a stat (which must exist) and raises the group maximum as the
  // answers would.
  static void SetUser(const char* stat, int32_t total) {
    int32_t s = FindStat(stat);
    ASSERT_GE(s, 0) << stat;
    UserValues[s] = total;
    int32_t magnitude = total < 0 ? (total == kMin ? kMin : -total) : total;
    if (magnitude > UserGroupMax[Stats[s].group]) UserGroupMax[Stats[s].group] = magnitude;
  }
};

TEST_F(MatchingTest, WorkedExample) {
  AddCreatureStat("X", "G", "A", 5);
  AddCreatureStat("X", "H", "B", -2);
  SetUser("A", 4);
  SetUser("B", 3);
  ASSERT_EQ(UserGroupMax[0], 4);
  ASSERT_EQ(UserGroupMax[1], 3);
  auto creature_values = CreatureValues;
  auto creature_max = CreatureGroupMax;
  auto user_values = UserValues;
  auto user_max = UserGroupMax;

  EXPECT_EQ(CreatureScore(0), 0);  // A: 5 - |5 - 5| = 5; B: 5 - |-5 - 5| = -5
  EXPECT_EQ(CreatureScore(0), 0);
  RezCrea verdict;
  verdict.DominantName = "stale";
  verdict.SecondaryName = "stale";
  verdict.DominantIndex = verdict.SecondaryIndex = 7;
  verdict.DominantPercent = verdict.SecondaryPercent = verdict.Accuracy = 7;
  ComputeVerdict(verdict);
  EXPECT_EQ(verdict.DominantName, "");
  EXPECT_EQ(verdict.DominantIndex, -1);
  EXPECT_EQ(verdict.DominantPercent, 0);
  EXPECT_EQ(verdict.SecondaryName, "");
  EXPECT_EQ(verdict.SecondaryIndex, -1);
  EXPECT_EQ(verdict.SecondaryPercent, 0);
  EXPECT_EQ(verdict.Accuracy, 0);

  // Scoring reads the tables and changes none of them.
  EXPECT_EQ(CreatureValues, creature_values);
  EXPECT_EQ(CreatureGroupMax, creature_max);
  EXPECT_EQ(UserValues, user_values);
  EXPECT_EQ(UserGroupMax, user_max);

  // Each stat alone.
  UserValues[1] = NoValue;
  EXPECT_EQ(CreatureScore(0), 5);
  UserValues[1] = 3;
  UserValues[0] = NoValue;
  EXPECT_EQ(CreatureScore(0), -5);
}

// One creature against one user, stat by stat: the records of the creature, the user's totals
// (with the group maxima they raise), and the score.
struct ScoreCase {
  const char* what;
  std::vector<std::pair<const char*, int32_t>> creature;  // "group:stat", value
  std::vector<std::pair<const char*, int32_t>> user;      // stat, total
  int32_t score;
};

TEST_F(MatchingTest, CreatureScoreCases) {
  const ScoreCase cases[] = {
      {"no shared stat scores 0", {{"G:A", 5}, {"G:B", 3}}, {{"C", 4}}, 0},
      {"user total 32000 counts as absent", {{"G:A", 5}, {"G:B", -5}}, {{"A", 32000}, {"B", 5}}, 0},
      {"user total 31999 is a value", {{"G:A", 5}}, {{"A", 31999}}, 5},
      {"creature value 32000 counts as absent but raised the maximum",
       {{"G:A", 32000}, {"G:B", 5}},
       {{"A", 5}, {"B", 5}},
       0},  // B: k = 25 / 32000 = 0, u = 5
      {"zero user total is level 0", {{"G:A", 0}}, {{"A", 0}}, 5},
      {"negative user total is level 0", {{"G:A", -5}, {"G:B", 0}}, {{"A", -3}, {"B", -9}}, 5},
      {"negative creature level keeps its sign", {{"G:A", -5}}, {{"A", 2}}, -5},
      {"levels truncate toward zero", {{"G:A", -1}, {"G:B", 3}}, {{"A", 1}, {"C", 3}}, 3},
      {"user level scaled by the group maximum", {{"G:A", 5}}, {{"A", 2}, {"B", 5}}, 2},
      {"every term between -5 and 5, summed",
       {{"G:A", 5}, {"G:B", -5}, {"H:C", 1}, {"H:D", 4}},
       {{"A", 5}, {"B", 5}, {"C", 4}, {"D", 4}},
       5 - 5 + 1 + 5},
      // Beyond 429,496,729 the products wrap: k = -1794967296 / 500000000 = -3.
      {"five times the value wraps", {{"G:A", 500000000}}, {{"A", 1}}, 5 - 8},
      // The most negative value leaves the creature's maximum at 1, so k = -2147483648. With
      // u = 5, k - u wraps to 2147483643 and the term is -2147483638; with u = 0, |k| has no
      // 32-bit value and the term 5 + 2147483648 wraps to -2147483643.
      {"most negative creature value", {{"G:A", kMin}}, {{"A", 1}}, -2147483638},
      {"most negative creature value, user level 0", {{"G:A", kMin}}, {{"A", 0}}, -2147483643},
      {"two wrapped terms sum back to a small score",
       {{"G:A", kMin}, {"H:B", kMin}},
       {{"A", 0}, {"B", 0}},
       10},
      {"the score itself wraps",
       {{"G:A", kMin}, {"H:B", -5}, {"H:C", -1}},
       {{"A", 0}, {"B", 5}, {"C", 5}},
       2147483647},
      {"most negative user total is level 0", {{"G:A", 0}}, {{"A", kMin}}, 5},
      // 2147483647 * 5 wraps to 2147483643; divided by the maximum 2147483647 it is 0.
      {"largest user total wraps to level 0", {{"G:A", 0}}, {{"A", 2147483647}}, 5},
  };
  for (const ScoreCase& c : cases) {
    InitCreatureTables();
    const std::string stats[] = {"A", "B", "C", "D"};
    for (const auto& [where, value] : c.creature) {
      std::string text = where;
      AddCreatureStat("X", text.substr(0, 1), text.substr(2), value);
    }
    for (const std::string& stat : stats) FindOrAddStat(stat, "G");  // users' stats exist
    for (const auto& [stat, total] : c.user) SetUser(stat, total);
    EXPECT_EQ(CreatureScore(0), c.score) << c.what;
  }
}

// A creature with a given list of terms: for each term t from -5 to 5 a stat of group G on
// which the user has level 5 and the creature level t (its maximum in G is 5, from a stat the
// user lacks), and for each kHuge a stat of its own group where the creature has the most
// negative value and the user 0, which adds -2147483643.
constexpr int32_t kHuge = kMin;

std::vector<int32_t> Score(int32_t score) {
  std::vector<int32_t> terms;
  for (; score > 5; score -= 5) terms.push_back(5);
  for (; score < -5; score += 5) terms.push_back(-5);
  if (score != 0) terms.push_back(score);
  return terms;
}

struct Verdict {
  int32_t dominant, dominant_percent, secondary, secondary_percent, accuracy;
};

struct VerdictCase {
  const char* what;
  std::vector<int32_t> scores;  // of each creature, in table order
  Verdict verdict;
  // The terms of each creature; when empty, each score is made of terms from -5 to 5.
  std::vector<std::vector<int32_t>> terms = {};
};

TEST_F(MatchingTest, ComputeVerdictCases) {
  // Scores, then {dominant, its percent, secondary, its percent, accuracy}.
  const VerdictCase cases[] = {
      {"empty table: accuracy divisor 0", {}, {-1, 0, -1, 0, 0}},
      {"no creature above 0", {0, -3, 0}, {-1, 0, -1, 0, 0}},
      {"one above 0 among two", {0, 7}, {1, 0, -1, 0, -100}},
      {"one above 0 among three", {7, -1, 0}, {0, 0, -1, 0, -50}},
      {"one creature alone: accuracy divisor 0", {6}, {0, 0, -1, 0, 0}},
      {"two above 0 split 100 and 0", {5, 3}, {0, 100, 1, 0, 400}},
      {"accuracy above 100", {10, 4, -2}, {0, 100, 1, 0, 700}},
      {"truncation: 66 + 33 = 99", {3, 2, 1}, {0, 66, 1, 33, 166}},
      {"a new best pushes the old one to second", {3, 5, 4}, {1, 66, 2, 33, 300}},
      {"equal best: the first dominates, the next is second", {8, 8, 2}, {0, 50, 1, 50, 133}},
      {"a later score equal to the best displaces a lower second", {5, 3, 5}, {0, 50, 2, 50, 250}},
      {"a score equal to the second does not displace it", {5, 3, 3}, {0, 100, 1, 0, 400}},
      {"8 and 8 alone: both divisors 0", {8, 8}, {0, 50, 1, 50, 0}},
      {"all equal positive scores", {4, 4, 4}, {0, 50, 1, 50, 0}},
      {"scores 0 or less count in the creature count", {-5, 9, 0, 6}, {1, 100, 3, 0, -166}},
      // Scores that are positive only through wrap-around. Those above the starting minimum
      // 32000 never lower it, and every product of the verdict wraps as well.
      {"a score of 2147483647 and a small one",
       {2147483647, 5},
       {0, 0, 1, 0, 0},
       {{kHuge, -5, -1}, Score(5)}},
      {"a score of 10 made of two wrapped terms",
       {10, 3},
       {0, 100, 1, 0, 185},
       {{kHuge, kHuge}, Score(3)}},
      {"two scores above the starting minimum, which stays 32000",
       {2147483647, 2147483646},
       {0, 49, 1, 50, 0},
       {{kHuge, -5, -1}, {kHuge, -5, -2}}},
      {"two scores of 2147483647 and a small one",
       {2147483647, 2147483647, 1},
       {0, 50, 1, 50, 50},
       {{kHuge, -5, -1}, {kHuge, -5, -1}, Score(1)}},
  };
  for (const VerdictCase& c : cases) {
    InitCreatureTables();
    std::vector<std::vector<int32_t>> creatures = c.terms;
    if (creatures.empty()) {
      for (int32_t score : c.scores) creatures.push_back(Score(score));
    }
    for (std::size_t i = 0; i < creatures.size(); ++i) {
      std::string name = "C" + std::to_string(i);
      FindOrAddCreature(name);
      AddCreatureStat(name, "G", "Top", 5);
      for (std::size_t j = 0; j < creatures[i].size(); ++j) {
        int32_t term = creatures[i][j];
        if (term == kHuge) {
          AddCreatureStat(name, "W" + std::to_string(j), "H" + std::to_string(j), kMin);
        } else {
          AddCreatureStat(name, "G", "S" + std::to_string(j), term);
        }
      }
    }
    for (int32_t s = 0; s < StatCount; ++s) {
      if (Stats[s].name[0] == 'S') UserValues[s] = 5;
      if (Stats[s].name[0] == 'H') UserValues[s] = 0;
    }
    if (StatGroupCount > 0) UserGroupMax[0] = 5;

    std::vector<int32_t> scores;
    for (int32_t i = 0; i < CreatureCount; ++i) scores.push_back(CreatureScore(i));
    EXPECT_EQ(scores, c.scores) << c.what;

    RezCrea verdict;
    ComputeVerdict(verdict);
    auto name = [](int32_t i) { return i < 0 ? std::string() : "C" + std::to_string(i); };
    const Verdict& v = c.verdict;
    EXPECT_EQ(verdict.DominantIndex, v.dominant) << c.what;
    EXPECT_EQ(verdict.DominantName, name(v.dominant)) << c.what;
    EXPECT_EQ(verdict.DominantPercent, v.dominant_percent) << c.what;
    EXPECT_EQ(verdict.SecondaryIndex, v.secondary) << c.what;
    EXPECT_EQ(verdict.SecondaryName, name(v.secondary)) << c.what;
    EXPECT_EQ(verdict.SecondaryPercent, v.secondary_percent) << c.what;
    EXPECT_EQ(verdict.Accuracy, v.accuracy) << c.what;
  }
}

}  // namespace

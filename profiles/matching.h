// Matching the user's profile against every creature, and the verdict.
//
// All arithmetic is 32-bit and wraps around; divisions truncate toward zero. Neither
// operation changes a profile table.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "profiles/profile_tables.h"
#include "profiles/scoring_rule.h"
#include "runtime/wrap32.h"

namespace creast_u {

// The largest magnitude whose five-fold still fits in 32 bits: a creature value or a user
// total beyond it makes its level, and with it the scores, wrap around.
inline constexpr int32_t kLargestSafeMagnitude = std::numeric_limits<int32_t>::max() / 5;
constexpr bool BeyondSafeMagnitude(int64_t value) {
  return value > kLargestSafeMagnitude || value < -kLargestSafeMagnitude;
}

// The verdict: the best and the second-best creature, their shares of the top two scores
// above the lowest positive score, and the identification accuracy.
struct RezCrea {
  std::string DominantName;  // empty when no creature scores above 0
  int32_t DominantIndex = -1;
  int32_t DominantPercent = 0;
  std::string SecondaryName;  // empty when fewer than two creatures score above 0
  int32_t SecondaryIndex = -1;
  int32_t SecondaryPercent = 0;
  int32_t Accuracy = 0;
};

// A value's level: the value scaled to -5..5 by the largest magnitude in its group (at least
// 1), value * 5 / group_max, wrapping and truncating; beyond -5..5 only when value * 5 wraps
// (BeyondSafeMagnitude). A creature's level on a stat is scaled by its own group maximum.
inline int32_t Level(int32_t value, int32_t group_max) {
  Wrapped32 a;
  return LevelOf(a, value, group_max);
}

// The user's level on a stat with a running total (not NoValue): the level of a total above 0,
// and 0 for a total of 0 or less, scaled by the user's group maximum.
inline int32_t UserLevel(int32_t total, int32_t group_max) {
  Wrapped32 a;
  return UserLevelOf(a, total, group_max);
}

// A number the verdict is made of, and whether the 32-bit arithmetic that made it from the
// numbers before it wrapped around.
struct Figure {
  int32_t value = 0;
  bool wraps = false;
  bool operator==(const Figure&) const = default;
};

// What stat s adds to creature c's score, when both the creature and the user have a value on
// it: the creature's value and group maximum, both levels and the term 5 - |k - u|; wraps when
// working out k or the term wrapped around.
struct StatTerm {
  int32_t value = 0;
  int32_t max = 1;
  int32_t level = 0;       // k
  int32_t user_level = 0;  // u
  Figure term;
};

// The term of stat s in creature c's score; false when one of the two has no value on it.
bool TermOn(int32_t c, int32_t s, StatTerm& out);

// Returns how closely creature c matches the user: over every stat on which both have a value,
// 5 minus the distance between the creature's level and the user's level, each scaled to -5..5
// (the user's to 0..5) by the group maximum. A creature sharing no valued stat scores 0.
int32_t CreatureScore(int32_t c);

// The verdict's ranking, fed every creature's score in table order: of the creatures scoring
// above 0, ordered by score with equal scores in table order, the first two. So an equal score
// never displaces the best or the runner-up, and a later creature equal to the best becomes
// the runner-up when the runner-up's score is lower.
class Ranking {
 public:
  void Add(int32_t creature, int32_t score) {
    if (score <= 0) return;
    Wrapped32 a;
    if (best_ == -1 || RanksBefore(a, creature, score, best_, best_score_)) {
      second_ = best_;
      second_score_ = best_score_;
      best_ = creature;
      best_score_ = score;
    } else if (second_ == -1 || RanksBefore(a, creature, score, second_, second_score_)) {
      second_ = creature;
      second_score_ = score;
    }
  }

  // The creatures, -1 for none, and their scores, 0 for none.
  int32_t best() const { return best_; }
  int32_t best_score() const { return best_score_; }
  int32_t second() const { return second_; }
  int32_t second_score() const { return second_score_; }

 private:
  int32_t best_ = -1, best_score_ = 0;
  int32_t second_ = -1, second_score_ = 0;
};

// The verdict's numbers, worked out from every creature's score in table order.
struct VerdictFigures {
  int32_t best = -1, second = -1;            // the creatures ranked first and second, or -1
  int32_t best_score = 0, second_score = 0;  // their scores, 0 for none
  // The lowest score above 0. Its search starts at 32000, so it stays 32000 when no score
  // above 0 is lower; lowest_creature is the first creature with it, or -1 in that case.
  int32_t lowest = NoValue;
  int32_t lowest_creature = -1;
  int32_t above_zero = 0;  // how many creatures score above 0
  Figure total;            // the sum of the scores above 0
  // best_score + second_score - 2 * lowest; both percentages are 50 when it is 0.
  Figure percent_divisor;
  Figure best_percent, second_percent;  // 0 for a creature that is not ranked
  // total - lowest * count, where count includes the creatures at 0 or below; the accuracy is
  // 0 when it is 0.
  Figure accuracy_divisor;
  Figure accuracy;
};

// The figures of the verdict over the scores of count creatures.
VerdictFigures FiguresOf(const int32_t* scores, int32_t count);

// Scores every creature (CreatureScore) and fills verdict from their figures (FiguresOf).
void ComputeVerdict(RezCrea& verdict);

}  // namespace creast_u

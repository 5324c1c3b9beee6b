// Matching the user's profile against every creature, and the verdict.
//
// All arithmetic is 32-bit and wraps around; divisions truncate toward zero. Neither
// operation changes a profile table.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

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
  return runtime::Div32(runtime::Mul32(value, 5), group_max);
}

// The user's level on a stat with a running total (not NoValue): the level of a total above 0,
// and 0 for a total of 0 or less, scaled by the user's group maximum.
inline int32_t UserLevel(int32_t total, int32_t group_max) {
  return total > 0 ? Level(total, group_max) : 0;
}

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
    if (best_ == -1 || score > best_score_) {
      second_ = best_;
      second_score_ = best_score_;
      best_ = creature;
      best_score_ = score;
    } else if (score > second_score_) {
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

// Ranks the creatures by their scores (Ranking) and fills verdict. When the two top scores both
// equal the lowest, both percentages are 50; when the accuracy divisor is 0, the accuracy is 0.
void ComputeVerdict(RezCrea& verdict);

}  // namespace creast_u

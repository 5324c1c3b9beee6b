/*
 * Turns the stored profiles and the user's answers into a verdict. CreatureScore adds one term for
 * each stat on which both creature and user have a value; ComputeVerdict collects these scores,
 * hands them to FiguresOf and copies the names and figures out. FiguresOf needs only the score
 * array, not the tables. Scores are not cached, so the user's values must be complete before the
 * verdict is computed.
 */
#include "profiles/matching.h"

#include <array>

#include "profiles/profile_tables.h"
#include "profiles/scoring_rule.h"

namespace creast_u {

bool TermOn(int32_t c, int32_t s, StatTerm& out) {
  const int32_t value = CreatureValues[c][s];
  const int32_t user = UserValues[s];
  if (value == NoValue || user == NoValue) return false;
  const int32_t g = Stats[s].group;
  // One Watched32 serves both the level and the term, so wraps covers the two steps together.
  Watched32 a;
  out.value = value;
  out.max = CreatureGroupMax[c][g];
  out.level = LevelOf(a, value, out.max);
  out.user_level = UserLevel(user, UserGroupMax[g]);
  out.term.value = TermOf(a, out.level, out.user_level);
  out.term.wraps = a.wrapped();
  return true;
}

int32_t CreatureScore(int32_t c) {
  Wrapped32 a;
  int32_t score = 0;
  for (int32_t s = 0; s < StatCount; ++s) {
    const int32_t value = CreatureValues[c][s];
    const int32_t user = UserValues[s];
    // A stat missing on either side adds nothing, so a creature that shares no stat with the user
    // scores 0.
    if (value == NoValue || user == NoValue) continue;
    const int32_t g = Stats[s].group;
    const int32_t k = LevelOf(a, value, CreatureGroupMax[c][g]);
    const int32_t u = UserLevelOf(a, user, UserGroupMax[g]);
    score = a.Add(score, TermOf(a, k, u));
  }
  return score;
}

namespace {

// The share of score above the lowest, in percent of divisor; 50 when the divisor is 0.
Figure Percent(int32_t score, int32_t lowest, int32_t divisor) {
  // Two creatures tied at 5, with 5 also the lowest, give 5 + 5 - 2 * 5 = 0, and each gets 50.
  if (divisor == 0) return Figure{50, false};
  Watched32 a;
  const int32_t value = a.Div(a.Mul(a.Sub(score, lowest), 100), divisor);
  return Figure{value, a.wrapped()};
}

}  // namespace

VerdictFigures FiguresOf(const int32_t* scores, int32_t count) {
  VerdictFigures f;
  Ranking ranking;
  Watched32 total;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t s = scores[i];
    // Scores of 0 or less stay out of the lowest, the total and the ranking.
    if (s <= 0) continue;
    ++f.above_zero;
    if (s < f.lowest) {
      f.lowest = s;
      f.lowest_creature = i;
    }
    f.total.value = total.Add(f.total.value, s);
    ranking.Add(i, s);
  }
  f.total.wraps = total.wrapped();
  f.best = ranking.best();
  f.best_score = ranking.best_score();
  f.second = ranking.second();
  f.second_score = ranking.second_score();

  Watched32 divisor;
  // With best 8, second 4 and lowest 2 the divisor is 8, which gives 75 and 25 percent.
  f.percent_divisor.value =
      divisor.Sub(divisor.Add(f.best_score, f.second_score), divisor.Mul(2, f.lowest));
  f.percent_divisor.wraps = divisor.wrapped();
  if (f.best >= 0) f.best_percent = Percent(f.best_score, f.lowest, f.percent_divisor.value);
  if (f.second >= 0) f.second_percent = Percent(f.second_score, f.lowest, f.percent_divisor.value);

  Watched32 accuracy_divisor;
  f.accuracy_divisor.value =
      accuracy_divisor.Sub(f.total.value, accuracy_divisor.Mul(f.lowest, count));
  f.accuracy_divisor.wraps = accuracy_divisor.wrapped();
  // A divisor of 0 skips the division and leaves the accuracy as it was initialised.
  if (f.accuracy_divisor.value != 0) {
    Watched32 accuracy;
    f.accuracy.value = accuracy.Div(accuracy.Mul(accuracy.Add(f.best_score, f.second_score), 100),
                                    f.accuracy_divisor.value);
    f.accuracy.wraps = accuracy.wrapped();
  }
  return f;
}

void ComputeVerdict(RezCrea& verdict) {
  std::array<int32_t, MaxCreatures> scores{};
  for (int32_t i = 0; i < CreatureCount; ++i) scores[i] = CreatureScore(i);
  const VerdictFigures f = FiguresOf(scores.data(), CreatureCount);
  // The verdict screen tells from an empty name that there is no such creature.
  verdict.DominantName = f.best >= 0 ? Creatures[f.best].name : std::string();
  verdict.DominantIndex = f.best;
  verdict.SecondaryName = f.second >= 0 ? Creatures[f.second].name : std::string();
  verdict.SecondaryIndex = f.second;
  verdict.DominantPercent = f.best_percent.value;
  verdict.SecondaryPercent = f.second_percent.value;
  verdict.Accuracy = f.accuracy.value;
}

}  // namespace creast_u

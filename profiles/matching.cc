#include "profiles/matching.h"

#include "profiles/profile_tables.h"
#include "runtime/wrap32.h"

namespace creast_u {

using runtime::Abs32;
using runtime::Add32;
using runtime::Div32;
using runtime::Mul32;
using runtime::Sub32;

int32_t CreatureScore(int32_t c) {
  int32_t score = 0;
  for (int32_t s = 0; s < StatCount; ++s) {
    int32_t value = CreatureValues[c][s];
    int32_t user = UserValues[s];
    if (value == NoValue || user == NoValue) continue;
    int32_t g = Stats[s].group;
    int32_t k = Level(value, CreatureGroupMax[c][g]);
    int32_t u = UserLevel(user, UserGroupMax[g]);
    score = Add32(score, Sub32(5, Abs32(Sub32(k, u))));
  }
  return score;
}

namespace {

// The share of score above the minimum, in percent of divisor; 50 when the divisor is 0.
int32_t Percent(int32_t score, int32_t min_score, int32_t divisor) {
  if (divisor == 0) return 50;
  return Div32(Mul32(Sub32(score, min_score), 100), divisor);
}

}  // namespace

void ComputeVerdict(RezCrea& verdict) {
  Ranking ranking;
  int32_t total = 0, min_score = NoValue;
  for (int32_t i = 0; i < CreatureCount; ++i) {
    int32_t s = CreatureScore(i);
    if (s <= 0) continue;
    if (s < min_score) min_score = s;
    total = Add32(total, s);
    ranking.Add(i, s);
  }
  const int32_t best = ranking.best(), best_score = ranking.best_score();
  const int32_t second = ranking.second(), second_score = ranking.second_score();
  verdict.DominantName = best >= 0 ? Creatures[best].name : std::string();
  verdict.DominantIndex = best;
  verdict.SecondaryName = second >= 0 ? Creatures[second].name : std::string();
  verdict.SecondaryIndex = second;
  int32_t d = Sub32(Add32(best_score, second_score), Mul32(2, min_score));
  verdict.DominantPercent = best >= 0 ? Percent(best_score, min_score, d) : 0;
  verdict.SecondaryPercent = second >= 0 ? Percent(second_score, min_score, d) : 0;
  int32_t accuracy_divisor = Sub32(total, Mul32(min_score, CreatureCount));
  verdict.Accuracy = accuracy_divisor == 0
                         ? 0
                         : Div32(Mul32(Add32(best_score, second_score), 100), accuracy_divisor);
}

}  // namespace creast_u

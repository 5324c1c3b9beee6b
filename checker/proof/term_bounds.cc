#include "checker/proof/term_bounds.h"

#include <optional>

#include "profiles/scoring_rule.h"

namespace checker::proof {
namespace {

// What creature c adds to its score on stat s when the user has level u there: its term, or
// 0 without a value.
int32_t TermAt(const WalkModel& walk, int32_t c, int32_t s, int32_t u) {
  const std::optional<int32_t> k = walk.CreatureLevel(c, s);
  if (!k) return 0;
  creast_u::Wrapped32 rule;
  return creast_u::TermOf(rule, *k, u);
}

// The highest level the user can have on stat s, where nothing wraps: 0 when its total never
// rises above 0, else up to 5.
int32_t HighestUserLevel(const WalkModel& walk, int32_t s) {
  const StatWalk& stat = walk.stats()[static_cast<std::size_t>(s)];
  return stat.plain && stat.total_bounds.high <= 0 ? 0 : 5;
}

// Whether creature other scores at least as much as target on every sheet, stat by stat:
// whatever the user's level (0 to 5, where nothing wraps) on each stat that can count, other's
// term is at least target's. Then target, listed after other, never ranks before it.
bool AlwaysAsHigh(const WalkModel& walk, int32_t other, int32_t target) {
  for (int32_t s = 0; s < static_cast<int32_t>(walk.stats().size()); ++s) {
    if (!walk.Scored(s)) continue;
    for (int32_t u = 0; u <= HighestUserLevel(walk, s); ++u) {
      if (TermAt(walk, other, s, u) < TermAt(walk, target, s, u)) return false;
    }
  }
  return true;
}

// Whether target's score is above 0 on no sheet, stat by stat: no term of it is ever above 0.
bool NeverPositive(const WalkModel& walk, int32_t target) {
  for (int32_t s = 0; s < static_cast<int32_t>(walk.stats().size()); ++s) {
    if (!walk.Scored(s)) continue;
    for (int32_t u = 0; u <= HighestUserLevel(walk, s); ++u) {
      if (TermAt(walk, target, s, u) > 0) return false;
    }
  }
  return true;
}

}  // namespace

bool DecidedByTerms(const WalkModel& walk, CreatureProof& proof) {
  if (walk.wraps()) return false;
  const int32_t target = proof.creature;
  if (NeverPositive(walk, target)) {
    proof.state = CreatureState::kNeverScores;
    return true;
  }
  for (int32_t other = 0; other < target; ++other) {
    if (AlwaysAsHigh(walk, other, target)) proof.blockers.push_back(other);
  }
  if (proof.blockers.empty()) return false;
  proof.state = CreatureState::kUnreachable;
  proof.blocking = Blocking::kAlone;
  return true;
}

}  // namespace checker::proof

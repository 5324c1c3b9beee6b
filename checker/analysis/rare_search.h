// The search for an answer sheet that makes a given creature dominant, for a creature that no
// random sheet did.
//
// A walk over one-answer changes: from a random sheet, each step scores every sheet that
// differs from it in one answer and moves to the one with the best standing, whether that is
// better than the sheet's own or not, except that a question changed rests for kRestingSteps
// steps after: its answer stays, which keeps the walk from going back and forth between the
// same sheets and lets it cross ground where the standing falls. The walk stops at the first
// sheet that makes the creature dominant. The standing is the creature's margin, its score
// less that of the best other creature (less one more for a creature listed before it, which
// keeps first place on an equal score; and at most its score less one, since only a creature
// scoring above 0 is dominant), so that the creature is dominant exactly when its margin is 0
// or more; plus half a soft least of its leads over each other creature on the fine scores
// (user levels unrounded). Margins move in whole points and often stay put over many changes;
// the fine leads move with every answer, and taking them all softly into account keeps the
// walk from trading one rival for another.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/progress.h"
#include "checker/analysis/sheet_scorer.h"

namespace checker {

struct WalkResult {
  bool found = false;
  std::vector<uint8_t> choices;  // the sheet found
  uint64_t scored = 0;           // the sheets scored, up to and including the one found
};

// The steps a question changed by a walk rests (fewer when the walk has few questions).
inline constexpr uint64_t kRestingSteps = 6;

// Walks from a random sheet drawn from seed until a sheet makes creature target dominant or
// budget sheets have been scored (at least one). stop is asked now and then whether to give
// up; a walk that gives up returns what it has, not found. scorer was made for asked.
WalkResult WalkToDominant(SheetScorer& scorer, const std::vector<ListedQuestion>& asked,
                          int32_t target, uint64_t seed, uint64_t budget,
                          const std::function<bool()>& stop);

// Searches for a sheet for every creature that no sheet of report made dominant, on jobs
// threads, and fills report's search: a creature that no choosable option gives a score never
// needs one; each of the others gets a budget of as many sheets as were played, or an equal
// share of kSearchShares times that when there are more of them, spent in walks of at least
// kLeastWalkBudget sheets each (one for a smaller budget; at most kMostSearchStarts) from
// seeds derived from the report's seed. The earliest walk that finds a sheet is the one
// reported, whatever the threads did, and its sheet is played once more before it counts.
// The creatures that passed_over marks (by creature; unset or empty for none), asked only
// when some creature is left, are not searched for. progress, when set, is told how far the
// search has got.
inline constexpr uint64_t kSearchShares = 4;
inline constexpr uint64_t kLeastWalkBudget = 250000;
void SearchUnwon(BalanceReport& report, const std::vector<ListedQuestion>& asked,
                 const SheetScorer& prototype,
                 const std::function<std::vector<bool>()>& passed_over, uint32_t jobs,
                 Progress* progress);

}  // namespace checker

// The search for an answer sheet that makes a given creature dominant, for a creature that no
// random sheet did.
//
// Hill climbing over one-answer changes: from a random sheet, it tries the other answers to
// each question in a random order and takes the first change that raises the creature's
// standing, until none does; then it starts again from another random sheet. The standing is
// first the creature's margin, its score less that of the best other creature (less one more
// for a creature listed before it, which keeps first place on an equal score; and at most its
// score less one, since only a creature scoring above 0 is dominant), so that the creature is
// dominant exactly when its margin is 0 or more. Margins move in whole points and often stay
// put over many changes, so ties are broken by the same margin on the fine scores (user levels
// unrounded), and then by the creature's fine score less the mean of the others'.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/progress.h"
#include "checker/analysis/sheet_scorer.h"

namespace checker {

struct ClimbResult {
  bool found = false;
  std::vector<uint8_t> choices;  // the sheet found
  uint64_t scored = 0;           // the sheets scored, up to and including the one found
};

// Climbs from random sheets drawn from seed until a sheet makes creature target dominant or
// budget sheets have been scored (at least one). stop is asked now and then whether to give
// up; a climb that gives up returns what it has, not found. scorer was made for asked.
ClimbResult ClimbToDominant(SheetScorer& scorer, const std::vector<ListedQuestion>& asked,
                            int32_t target, uint64_t seed, uint64_t budget,
                            const std::function<bool()>& stop);

// Searches for a sheet for every creature that no sheet of report made dominant, on jobs
// threads, and fills report's search: a creature that no choosable option gives a score never
// needs one; the others share a budget of as many sheets as were played, each in up to
// kMostSearchStarts climbs from seeds derived from the report's seed. The earliest climb that
// finds a sheet is the one reported, whatever the threads did, and its sheet is played once
// more before it counts. progress, when set, is told how far the search has got.
void SearchUnwon(BalanceReport& report, const std::vector<ListedQuestion>& asked,
                 const SheetScorer& prototype, uint32_t jobs, Progress* progress);

}  // namespace checker

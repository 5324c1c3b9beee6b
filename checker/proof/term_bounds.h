// Deciding a creature without the solver, from its terms alone: what it adds to its score on
// each stat, whatever the user's level there (0 to 5, or only 0 on a stat whose total never
// rises above 0), against what the creatures listed before it add. When none of its terms can
// be above 0, it never scores above 0; when an earlier creature's term is never below its own
// on any stat, that creature scores at least as much on every sheet, and it never ranks before
// it. Only where nothing wraps, since the levels are then 0 to 5.
#pragma once

#include "checker/proof/proof.h"
#include "checker/proof/walk_model.h"

namespace checker::proof {

// Decides proof's creature so when its terms show it (kNeverScores, or kUnreachable with the
// earlier creatures found to block it alone, in table order) and tells whether they did.
bool DecidedByTerms(const WalkModel& walk, CreatureProof& proof);

}  // namespace checker::proof

// The verdict screen and the closing totals.
#pragma once

#include "profiles/matching.h"

namespace interview {

// Writes the verdict screen: the heading, the accuracy and dominant creature (or the line for
// none), the secondary creature when there is one, and the recommendation.
void WriteVerdictScreen(const creast_u::RezCrea& verdict);

// Writes "Total NAME score: N" for every creature, in table order, scoring each anew.
void WriteTotals();

}  // namespace interview

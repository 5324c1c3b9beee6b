// The explanation of one answer sheet (analysis/explanation.h) as text for an author: the
// answers as createst reads them, what createst prints after the last question (its CR LF line
// ends kept), the user's totals and levels, every creature's score, the terms of the dominant
// and the secondary creature, and the percentage and accuracy formulas.
#pragma once

#include <string>

#include "checker/analysis/explanation.h"
#include "checker/report/charset.h"

namespace checker {

// The explanation, with names and texts from the data files written out in charset.
std::string FormatExplanation(const Explanation& explanation, Charset charset);

}  // namespace checker

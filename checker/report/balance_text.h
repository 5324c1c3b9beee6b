// The balance report (analysis/balance.h) as text: how often each creature comes out dominant
// and secondary, with a bar of the dominant share; a sheet that makes each creature dominant;
// what the search did; and how often another answer to each question changes the dominant
// creature.
#pragma once

#include <string>

#include "checker/analysis/balance.h"
#include "checker/report/charset.h"

namespace checker {

// The report, with names and texts from the data files written out in charset (and the bars in
// block characters when that is UTF-8, in '#' otherwise).
std::string FormatBalance(const BalanceReport& report, Charset charset);

}  // namespace checker

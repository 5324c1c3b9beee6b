// What the balance report gives grounds to warn about.
#pragma once

#include "checker/analysis/balance.h"
#include "checker/checks/check.h"

namespace checker {

// Adds to result the warnings the report gives grounds for: a question whose answer changed
// the dominant creature on no sheet counted, once the question table counts enough sheets.
void ReportBalanceFindings(const BalanceReport& report, CheckResult& result);

}  // namespace checker

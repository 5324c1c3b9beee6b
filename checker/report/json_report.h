// creacheck's report as one JSON document, for a questionnaire's own checks and for editors.
//
//   {
//     "files": {"stats": PATH, "questions": PATH},
//     "diagnostics": [{"file": PATH, "line": N, "column": N, "severity": "warning",
//                      "kind": "value-replaced", "message": TEXT}, ...],
//     "summary": {"warnings": N, "errors": N, "creatures": N, "stats": N, "groups": N,
//                 "questions": N, "options": N, "text": "creacheck: ..."},
//     "explain": {...},   with --explain: the sheet, createst's output and the figures
//     "balance": {...}    with --balance: every count, example sheet and table of the report
//   }
// Diagnostics come in the order of the text output, each note as an entry of its own
// (severity "note") right after the diagnostic it explains; a diagnostic about a file as a
// whole has line and column null. Names and texts from the data files are converted from code
// page 866 to UTF-8 ; anything that is
// not UTF-8 (a file name given in another encoding) is replaced by U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "checker/analysis/balance.h"
#include "checker/analysis/explanation.h"
#include "checker/checks/check.h"

namespace checker {

// The document of a check of folder (as given) and, when they are given, of the explanation
// of a sheet and of the balance report; its text, with a line break at the end.
std::string JsonReport(const CheckResult& result, std::string_view folder,
                       const Explanation* explanation, const BalanceReport* balance);

// The document for a command line that is not understood: {"error": PROBLEM}, with a line
// break at the end.
std::string JsonError(std::string_view problem);

}  // namespace checker

// The line that closes a check: what was checked when there is nothing to say, otherwise how
// many warnings and errors there are, as compilers close their output.
#pragma once

#include <string>
#include <string_view>

#include "checker/checks/check.h"

namespace checker {

// "creacheck: FOLDER: 10 creatures, 17 stats in 4 groups, 22 questions, 96 options: no
// problems found" for a clean check of the loaded tables, or "creacheck: FOLDER: 3 warnings"
// (", 1 error") after diagnostics; folder is shown as given, "." for the current directory.
std::string FormatSummary(const CheckResult& result, std::string_view folder);

}  // namespace checker

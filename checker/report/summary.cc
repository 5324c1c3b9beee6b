/*
 * Builds the closing line from the folder's name and the counts of a check's result, listing the
 * table sizes only when there are neither warnings nor errors.
 */
#include "checker/report/summary.h"

#include "checker/report/layout.h"

namespace checker {
std::string FormatSummary(const CheckResult& result, std::string_view folder) {
  std::string line = "creacheck: " + Printable(folder.empty() ? "." : folder) + ": ";
  const uint64_t warnings = result.warnings(), errors = result.errors();
  if (warnings == 0 && errors == 0) {
    const TableCounts& t = result.tables;
    // Counted takes an unsigned 64-bit number, so the tables' signed counts are widened here; they
    // must not be negative.
    auto count = [](int32_t n, std::string_view one, std::string_view more) {
      return Counted(static_cast<uint64_t>(n), one, more);
    };
    line += count(t.creatures, "creature", "creatures") + ", " + count(t.stats, "stat", "stats") +
            " in " + count(t.groups, "group", "groups") + ", " +
            count(t.questions, "question", "questions") + ", " +
            count(t.options, "option", "options") + ": no problems found";
  } else {
    if (warnings > 0) line += Counted(warnings, "warning", "warnings");
    // With errors alone the line has no comma: "2 errors".
    if (warnings > 0 && errors > 0) line += ", ";
    if (errors > 0) line += Counted(errors, "error", "errors");
  }
  return line + "\n";
}

}  // namespace checker

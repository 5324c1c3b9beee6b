#include "checker/analysis/balance_findings.h"

namespace checker {
namespace {

// A question that never changed the dominant creature is warned about only once the table
// counts at least this many sheets (or every sheet there is): fewer say little.
constexpr uint64_t kLeastCounted = 500;

// "on any of 1000 sheets played", "on the only sheet played".
std::string SheetsCounted(uint64_t sheets) {
  return sheets == 1 ? "on the only sheet played"
                     : "on any of " + std::to_string(sheets) + " sheets played";
}

}  // namespace

void ReportBalanceFindings(const BalanceReport& report, CheckResult& result) {
  if ((report.exhaustive && report.impact_sheets == report.sheets) ||
      report.impact_sheets >= kLeastCounted) {
    for (const QuestionImpact& impact : report.impact) {
      if (impact.changed > 0) continue;
      result.list.Report(
          Cause::kQuestionNeverMatters,
          Place{DataFile::kQuestions, result.question_places[impact.question].keyword_at},
          "no answer to this question changed the dominant creature " +
              SheetsCounted(report.impact_sheets));
    }
  }
}

}  // namespace checker

#include "checker/analysis/balance_findings.h"

namespace checker {
namespace {

// A question that never changed the dominant creature is warned about only once the table
// counts at least this many sheets (or every sheet there is): fewer say little.
constexpr uint64_t kLeastCounted = 500;

// "on any of 1000 sheets played", "on the only sheet played", "on any of the 4275 sheets
// checked of 1000000 played".
std::string SheetsCounted(const BalanceReport& report) {
  const uint64_t counted = report.impact_sheets;
  if (counted < report.sheets) {
    return "on any of the " + std::to_string(counted) + " sheets checked of " +
           std::to_string(report.sheets) + " played";
  }
  return counted == 1 ? "on the only sheet played"
                      : "on any of " + std::to_string(counted) + " sheets played";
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
          "no answer to this question changed the dominant creature " + SheetsCounted(report));
    }
  }
}

}  // namespace checker

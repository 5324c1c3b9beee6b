#include "checker/analysis/balance_findings.h"

#include <string>

#include "checker/analysis/blocking_words.h"
#include "profiles/creast_u.h"

namespace checker {
namespace {

// A question that never changed the dominant creature is warned about, when nothing decided
// it, only once the table counts at least this many sheets (or every sheet there is): fewer
// say little.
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

Message CreatureName(int32_t c) { return Quoted(DataFile::kStats, creast_u::Creatures[c].name); }

// What keeps creature c from being dominant, after "dominant (proved)".
Message Blocked(const CreatureDecision& decision, int32_t c) {
  if (decision.blocking == Blockers::kNotFound) {
    return Message("; what keeps it from being so was not found in the proof's time");
  }
  return BlockingWords<Message>(decision, c, CreatureName);
}

void ReportQuestions(const BalanceReport& report, CheckResult& result) {
  const bool enough = (report.exhaustive && report.impact_sheets == report.sheets) ||
                      report.impact_sheets >= kLeastCounted;
  for (const QuestionImpact& impact : report.impact) {
    if (impact.changed > 0) continue;
    const Place place{DataFile::kQuestions, result.question_places[impact.question].keyword_at};
    switch (impact.proof) {
      case Decision::kYes:
        break;
      case Decision::kNo:
        result.list.Report(Cause::kQuestionNeverMatters, place,
                           "another answer to this question never changes the dominant "
                           "creature on any answer sheet (proved)");
        break;
      case Decision::kUnknown:
        result.list.Report(Cause::kQuestionUndecided, place,
                           "no answer to this question changed the dominant creature " +
                               SheetsCounted(report) +
                               "; that none ever does is not proved: the proof's time ran out");
        break;
      case Decision::kNotAsked:
        if (enough) {
          result.list.Report(
              Cause::kQuestionNeverMatters, place,
              "no answer to this question changed the dominant creature " + SheetsCounted(report));
        }
        break;
    }
  }
}

}  // namespace

void ReportBalanceFindings(const BalanceReport& report, CheckResult& result) {
  ReportQuestions(report, result);
  for (std::size_t i = 0; i < report.proof.size(); ++i) {
    const CreatureDecision& decision = report.proof[i];
    if (decision.decision != Decision::kNo) continue;
    const auto c = static_cast<int32_t>(i);
    result.list.ReportWith(
        Cause::kCreatureNeverDominant, Place{DataFile::kStats, result.creature_places[i]}, [&] {
          return "no answer sheet makes creature " + CreatureName(c) + " dominant" +
                 (report.exhaustive ? " (every sheet played)" : " (proved)") + Blocked(decision, c);
        });
  }
}

}  // namespace checker

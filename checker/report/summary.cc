#include "checker/report/summary.h"

#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"

namespace checker {
namespace {

std::string Count(uint64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

}  // namespace

std::string FormatSummary(const CheckResult& result, std::string_view folder) {
  std::string line = "creacheck: " + std::string(folder.empty() ? "." : folder) + ": ";
  if (result.warnings == 0 && result.errors == 0) {
    line += Count(static_cast<uint64_t>(creast_u::CreatureCount), "creature", "creatures") + ", " +
            Count(static_cast<uint64_t>(creast_u::StatCount), "stat", "stats") + " in " +
            Count(static_cast<uint64_t>(creast_u::StatGroupCount), "group", "groups") + ", " +
            Count(static_cast<uint64_t>(creaques::QuestionCount), "question", "questions") + ", " +
            Count(static_cast<uint64_t>(creaques::OptionCount), "option", "options") +
            ": no problems found";
  } else {
    if (result.warnings > 0) line += Count(result.warnings, "warning", "warnings");
    if (result.warnings > 0 && result.errors > 0) line += ", ";
    if (result.errors > 0) line += Count(result.errors, "error", "errors");
  }
  return line + "\n";
}

}  // namespace checker

/*
 * Turns the result of a check into a JSON document, and that document into text. CheckJson lists
 * each diagnostic through Entry with its notes right after it as entries of their own, then adds
 * the counts and the summary line. The counts of creatures, stats, questions and options come from
 * global tables and not from result, so the tables must still hold the files that were checked.
 */
#include "checker/json_report.h"

#include "checker/summary.h"
#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"

namespace checker {
namespace {

using Json = nlohmann::ordered_json;

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kNote:
      return "note";
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      return "error";
  }
  return "";
}

Json Entry(const Place& place, Severity severity, Cause cause, const std::string& message,
           const DataFiles& files) {
  const auto file = static_cast<std::size_t>(place.file);
  Json entry;
  entry["file"] = files.shown[file];
  if (place.offset == kWholeFile) {
    entry["line"] = nullptr;
    entry["column"] = nullptr;
  } else {
    LineColumn at = files.texts[file].At(place.offset);
    entry["line"] = at.line;
    entry["column"] = at.column;
  }
  entry["severity"] = SeverityName(severity);
  std::string_view kind = CauseName(cause);
  entry["kind"] = kind.empty() ? Json(nullptr) : Json(kind);
  entry["message"] = message;
  return entry;
}

}  // namespace

Json CheckJson(const CheckResult& result, std::string_view folder) {
  Json document;
  document["files"] = {{"stats", result.files.shown[0]}, {"questions", result.files.shown[1]}};
  // Made an array outright: a default Json is null, and would print as null when there is nothing
  // to report.
  Json diagnostics = Json::array();
  for (const Diagnostic& d : result.diagnostics) {
    diagnostics.push_back(Entry(d.place, d.severity, d.cause, d.text, result.files));
    for (const Note& note : d.notes) {
      // A note has no cause of its own and takes that of its diagnostic, which ties the two
      // together in the flat list.
      diagnostics.push_back(Entry(note.place, Severity::kNote, d.cause, note.text, result.files));
    }
  }
  document["diagnostics"] = std::move(diagnostics);
  std::string line = FormatSummary(result, folder);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  document["summary"] = {
      {"warnings", result.warnings},          {"errors", result.errors},
      {"creatures", creast_u::CreatureCount}, {"stats", creast_u::StatCount},
      {"groups", creast_u::StatGroupCount},   {"questions", creaques::QuestionCount},
      {"options", creaques::OptionCount},     {"text", line},
  };
  return document;
}

std::string JsonText(const Json& document) {
  // Bytes that are not valid UTF-8 come out as U+FFFD; with the library's default handling dump
  // would throw on them.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace checker

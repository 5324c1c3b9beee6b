#include "checker/report/json_report.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "checker/report/layout.h"
#include "checker/report/summary.h"

namespace checker {
namespace {

using Json = nlohmann::ordered_json;

// A JSON document is UTF-8 whatever the terminal.
std::string Shown(std::string_view cp866) { return checker::Shown(cp866, Charset::kUtf8); }
std::string MessageText(const Message& message, const FileEncodings& encodings) {
  return checker::MessageText(message, Charset::kUtf8, encodings);
}

Json Entry(const Place& place, Severity severity, Cause cause, const Message& message,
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
  entry["message"] = MessageText(message, files.encodings);
  return entry;
}

std::string_view EndName(SheetEnd end) {
  switch (end) {
    case SheetEnd::kVerdict:
      return "verdict";
    case SheetEnd::kEscape:
      return "escape";
    case SheetEnd::kInputEnded:
      return "input-ended";
  }
  return "";
}

Json Terms(const CreatureTerms& terms, const Explanation& explanation) {
  if (terms.creature < 0) return nullptr;
  Json list = Json::array();
  for (const ScoreTerm& t : terms.terms) {
    list.push_back({{"stat", Shown(explanation.stats[static_cast<std::size_t>(t.stat)].name)},
                    {"value", t.value},
                    {"max", t.max},
                    {"k", t.level},
                    {"u", t.user_level},
                    {"term", t.term.value}});
  }
  return {{"creature", Shown(explanation.creatures[static_cast<std::size_t>(terms.creature)].name)},
          {"score", explanation.creatures[static_cast<std::size_t>(terms.creature)].score},
          {"terms", std::move(list)}};
}

// The keys of a sheet, or null where there is none.
Json Keys(const std::optional<std::string>& keys) { return keys ? Json(*keys) : Json(nullptr); }

Json ExplanationJson(const Explanation& e) {
  Json document;
  document["keys"] = e.keys;
  if (!e.failure.empty()) document["failure"] = e.failure;
  Json questions = Json::array();
  for (const AnsweredQuestion& q : e.questions) {
    questions.push_back(
        {{"number", q.number},
         {"listed", q.listed},
         {"keys", q.keys},
         {"chosen", q.chosen >= 0 ? Json(q.chosen + 1) : Json(nullptr)},
         {"chosen_text", q.chosen >= 0 ? Json(Shown(q.chosen_text)) : Json(nullptr)}});
  }
  document["questions"] = std::move(questions);
  document["end"] = EndName(e.end);
  document["ended_at"] = e.end == SheetEnd::kVerdict ? Json(nullptr) : Json(e.ended_at);
  document["output"] = Shown(e.verdict_screens);
  if (e.end != SheetEnd::kVerdict) return document;

  Json groups = Json::array();
  for (const ProfileGroup& g : e.groups) {
    groups.push_back({{"name", Shown(g.name)}, {"user_max", g.user_max}});
  }
  Json stats = Json::array();
  for (const ProfileStat& st : e.stats) {
    bool has_total = st.total != creast_u::NoValue;
    stats.push_back({{"name", Shown(st.name)},
                     {"group", Shown(e.groups[static_cast<std::size_t>(st.group)].name)},
                     {"total", has_total ? Json(st.total) : Json(nullptr)},
                     {"u", st.level}});
  }
  Json scores = Json::array();
  for (const ScoredCreature& c : e.creatures) {
    scores.push_back({{"name", Shown(c.name)}, {"score", c.score}});
  }
  document["profile"] = {{"groups", std::move(groups)}, {"stats", std::move(stats)}};
  document["scores"] = std::move(scores);
  const creast_u::RezCrea& v = e.verdict;
  document["verdict"] = {
      {"dominant", v.DominantIndex >= 0 ? Json(Shown(v.DominantName)) : Json(nullptr)},
      {"dominant_percent", v.DominantPercent},
      {"secondary", v.SecondaryIndex >= 0 ? Json(Shown(v.SecondaryName)) : Json(nullptr)},
      {"secondary_percent", v.SecondaryPercent},
      {"accuracy", v.Accuracy}};
  document["dominant"] = Terms(e.dominant, e);
  document["secondary"] = Terms(e.secondary, e);
  const creast_u::VerdictFigures& f = e.figures;
  Json zero_or_below = Json::array();
  for (int32_t c : e.zero_or_below) {
    zero_or_below.push_back(Shown(e.creatures[static_cast<std::size_t>(c)].name));
  }
  document["figures"] = {{"lowest", f.lowest},
                         {"total", f.total.value},
                         {"creature_count", e.creatures.size()},
                         {"zero_or_below", std::move(zero_or_below)},
                         {"percent_divisor", f.percent_divisor.value},
                         {"accuracy_divisor", f.accuracy_divisor.value},
                         {"accuracy", f.accuracy.value}};
  return document;
}

// A whole number as an integer while a double holds it exactly, which is up to 2^53.
Json WholeOrNot(double value) {
  if (value >= 0 && value <= 9007199254740992.0 &&
      value == static_cast<double>(static_cast<uint64_t>(value))) {
    return Json(static_cast<uint64_t>(value));
  }
  return Json(value);
}

// "yes", "no" or "unknown": for a creature, whether a sheet makes it dominant; for a question,
// whether its answer changes the dominant creature on some sheet.
std::string_view DecisionName(Decision decision) {
  switch (decision) {
    case Decision::kYes:
      return "yes";
    case Decision::kNo:
      return "no";
    case Decision::kUnknown:
      return "unknown";
    case Decision::kNotAsked:
      break;
  }
  return "";
}

std::string_view SearchStateName(SearchState state) {
  switch (state) {
    case SearchState::kNotNeeded:
      return "not-needed";
    case SearchState::kNeverScores:
      return "never-scores";
    case SearchState::kFound:
      return "found";
    case SearchState::kNotFound:
      return "not-found";
    case SearchState::kPassedOver:
      return "passed-over";
  }
  return "";
}

std::string_view BlockingName(Blockers blocking) {
  switch (blocking) {
    case Blockers::kNotFound:
      return "not-found";
    case Blockers::kNoScore:
      return "never-scores";
    case Blockers::kEachAlone:
      return "each-alone";
    case Blockers::kTogether:
      return "together";
    case Blockers::kFewest:
      return "fewest-together";
  }
  return "";
}

// What the proof decided of a creature, or null when it was not asked.
Json CreatureProofJson(const BalanceReport& report, const CreatureDecision& decision) {
  if (decision.decision == Decision::kNotAsked) return nullptr;
  Json proof = {{"state", DecisionName(decision.decision)}};
  if (decision.decision == Decision::kNo) {
    Json blockers = Json::array();
    for (int32_t b : decision.blockers) {
      blockers.push_back(Shown(report.creatures[static_cast<std::size_t>(b)]));
    }
    proof["blocking"] = BlockingName(decision.blocking);
    proof["blockers"] = std::move(blockers);
  }
  return proof;
}

Json CreatureJson(const BalanceReport& report, std::size_t c) {
  const CreatureSearch search = c < report.search.size() ? report.search[c] : CreatureSearch{};
  const CreatureDecision decision = c < report.proof.size() ? report.proof[c] : CreatureDecision{};
  Json example = Keys(report.example[c]);
  std::string_view found_by = report.example[c] ? "play" : "";
  if (!report.example[c] && search.state == SearchState::kFound) {
    example = Keys(search.keys);
    found_by = "search";
  } else if (!report.example[c] && decision.decision == Decision::kYes) {
    example = Keys(decision.keys);
    found_by = "proof";
  }
  return {{"name", Shown(report.creatures[c])},
          {"dominant", report.dominant[c]},
          {"secondary", report.secondary[c]},
          {"example", std::move(example)},
          {"found_by", found_by.empty() ? Json(nullptr) : Json(found_by)},
          {"search", {{"state", SearchStateName(search.state)}, {"scored", search.scored}}},
          {"proof", CreatureProofJson(report, decision)}};
}

Json BalanceJson(const BalanceReport& report) {
  Json creatures = Json::array();
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    creatures.push_back(CreatureJson(report, c));
  }
  Json questions = Json::array();
  for (const QuestionImpact& q : report.impact) {
    questions.push_back(
        {{"question", q.question + 1},
         {"text", Shown(q.text)},
         {"changed", q.changed},
         {"proof", q.proof == Decision::kNotAsked ? Json(nullptr) : Json(DecisionName(q.proof))}});
  }
  return {{"exhaustive", report.exhaustive},
          {"seed", report.exhaustive ? Json(nullptr) : Json(report.seed)},
          {"sheets", report.sheets},
          {"possible", WholeOrNot(report.possible)},
          {"no_dominant", report.no_dominant},
          {"creatures", std::move(creatures)},
          {"search",
           {{"budget", report.search_budget},
            {"starts", report.search_starts},
            {"seed", report.search_seed}}},
          {"proof", report.proved ? Json({{"seconds", WholeOrNot(report.proof_seconds)},
                                          {"wraps", report.proof_wraps}})
                                  : Json(nullptr)},
          {"questions",
           {{"sheets", report.impact_sheets},
            {"first", report.impact_first},
            {"stride", report.impact_stride},
            {"table", std::move(questions)}}}};
}

Json CheckJson(const CheckResult& result, std::string_view folder) {
  Json document;
  document["files"] = {{"stats", result.files.shown[0]}, {"questions", result.files.shown[1]}};
  Json diagnostics = Json::array();
  for (const Diagnostic& d : result.Diagnostics()) {
    diagnostics.push_back(Entry(d.place, d.severity, d.cause, d.text, result.files));
    for (const Note& note : d.notes) {
      diagnostics.push_back(Entry(note.place, Severity::kNote, d.cause, note.text, result.files));
    }
  }
  document["diagnostics"] = std::move(diagnostics);
  std::string line = FormatSummary(result, folder);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const TableCounts& tables = result.tables;
  document["summary"] = {
      {"warnings", result.warnings()}, {"errors", result.errors()},
      {"creatures", tables.creatures}, {"stats", tables.stats},
      {"groups", tables.groups},       {"questions", tables.questions},
      {"options", tables.options},     {"text", line},
  };
  return document;
}

}  // namespace

std::string JsonError(std::string_view problem) {
  Json document;
  document["error"] = problem;
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string JsonReport(const CheckResult& result, std::string_view folder,
                       const Explanation* explanation, const BalanceReport* balance) {
  Json document = CheckJson(result, folder);
  if (explanation != nullptr) document["explain"] = ExplanationJson(*explanation);
  if (balance != nullptr) document["balance"] = BalanceJson(*balance);
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace checker

// Fuzzes creacheck: the checks of both data files, the outcome-balance report and the
// explanation of an answer sheet.
//
// The input is split at the marker "%%%%" into the stat file, the question file and keys
// (with fewer markers the later parts are missing: no question file, no keys). Both files are
// checked as file images, as creacheck checks the files it has read, and
//  - every diagnostic and every note names a place inside its file, at the line and column
//    that a plain count of the line feeds before it gives; the diagnostics come in printing
//    order, each on one line, no more of them than the caps allow; the load fails exactly
//    when there is an error;
//  - when both files load, the balance report over a few dozen sheets adds up and is the
//    same on one thread or three; each creature's example sheet or the sheet its search
//    found, typed as keys into the interview's own steps, makes that creature dominant, and
//    so does its explanation; the warnings the report adds name places as above; a few more
//    sheets made from the input's bytes come out of the fast scorer, the interview and the
//    explanation alike;
//  - the explanation of the keys holds every byte that createst itself writes for them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/analysis/balance.h"
#include "checker/analysis/balance_findings.h"
#include "checker/analysis/explanation.h"
#include "checker/analysis/sheet_scorer.h"
#include "checker/checks/check.h"
#include "checker/checks/diagnostics.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/report/balance_text.h"
#include "checker/report/diagnostics_text.h"
#include "checker/report/explanation_text.h"
#include "fuzz/fuzz_support.h"
#include "interview/run_frame.h"
#include "profiles/creast_u.h"
#include "runtime/console.h"
#include "runtime/memory_file.h"
#include "runtime/program.h"
#include "tests/support/check_texts.h"

namespace {

using fuzz_support::Check;

// Sheets the balance report plays: few, since for each it scores every other answer to every
// question, which on tables at capacity takes seconds in the instrumented build.
constexpr uint64_t kBalanceSheets = 32;
// Sheets made from the input's bytes and played both ways.
constexpr int kComparedSheets = 4;

// The interview's standard input, the keys of one sheet, and its output, kept for a whole run.
const runtime::MemoryFile keys_file("keys"), output_file("output");
int discard_fd = -1;  // or its output thrown away
int home_fd = -1;     // the folder the fuzzer was started in, which it keeps for its own files

// The line feeds of one file, for positions counted without the checker's block index.
class LineModel {
 public:
  explicit LineModel(std::string_view bytes) : size_(bytes.size()) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') feeds_.push_back(i);
    }
  }

  // The line and column of the byte at offset, the end for an offset past it.
  checker::LineColumn At(uint64_t offset) const {
    offset = std::min<uint64_t>(offset, size_);
    auto before = std::lower_bound(feeds_.begin(), feeds_.end(), offset);
    uint64_t line = 1 + static_cast<uint64_t>(before - feeds_.begin());
    uint64_t line_start = before == feeds_.begin() ? 0 : *(before - 1) + 1;
    return {line, offset - line_start + 1};
  }

 private:
  uint64_t size_;
  std::vector<uint64_t> feeds_;
};

void CheckPlace(const checker::Place& place, const checker::DataFiles& files,
                const LineModel (&lines)[2]) {
  const auto file = static_cast<std::size_t>(place.file);
  Check(file < 2, "a place names neither data file");
  if (place.offset == checker::kWholeFile) return;
  Check(place.offset <= files.texts[file].bytes().size(), "a place lies past the end of its file");
  checker::LineColumn got = files.texts[file].At(place.offset);
  checker::LineColumn want = lines[file].At(place.offset);
  Check(got.line >= 1 && got.column >= 1, "a place has a line or column below 1");
  Check(got.line == want.line && got.column == want.column,
        "a place's line and column differ from a count of the line feeds before it");
}

void CheckDiagnostics(const checker::CheckResult& result) {
  const checker::DataFiles& files = result.files;
  const LineModel lines[2] = {LineModel(files.texts[0].bytes()), LineModel(files.texts[1].bytes())};
  uint64_t warnings = 0, errors = 0, lines_expected = 0, placed = 0;
  const std::vector<checker::Diagnostic> diagnostics = result.Diagnostics();
  // A file's warning that it is in another encoding comes first; the rest by place.
  std::size_t leading = 0;
  while (leading < diagnostics.size() &&
         diagnostics[leading].cause == checker::Cause::kForeignEncoding) {
    ++leading;
  }
  for (std::size_t i = 0; i < diagnostics.size(); ++i) {
    const checker::Diagnostic& d = diagnostics[i];
    CheckPlace(d.place, files, lines);
    Check(d.text.Bytes().find('\n') == std::string::npos, "a diagnostic's text holds a line feed");
    Check(i < leading || d.cause != checker::Cause::kForeignEncoding ||
              d.severity == checker::Severity::kNote,
          "a warning about an encoding comes after other diagnostics");
    placed += d.place.offset != checker::kWholeFile ? 1 : 0;
    for (const checker::Note& note : d.notes) {
      CheckPlace(note.place, files, lines);
      Check(note.text.Bytes().find('\n') == std::string::npos, "a note's text holds a line feed");
      placed += note.place.offset != checker::kWholeFile ? 1 : 0;
    }
    lines_expected += 1 + d.notes.size();
    warnings += d.severity == checker::Severity::kWarning ? 1 : 0;
    errors += d.severity == checker::Severity::kError ? 1 : 0;
    if (i > leading) {
      const checker::Place& a = diagnostics[i - 1].place;
      const checker::Place& b = d.place;
      // The whole file sorts before every place in it.
      auto key = [](const checker::Place& p) {
        return p.offset == checker::kWholeFile ? 0 : p.offset + 1;
      };
      Check(a.file < b.file || (a.file == b.file && key(a) <= key(b)),
            "the diagnostics are not in printing order");
    }
  }
  Check(warnings <= result.warnings() && errors <= result.errors(),
        "more diagnostics are shown than are counted");
  // Each cause in each file: the capped ones shown and one note for the rest.
  constexpr uint64_t kMostShown = 2 * static_cast<uint64_t>(checker::Cause::kCauseCount) *
                                  (checker::DiagnosticList::kShownPerCause + 1);
  Check(diagnostics.size() <= kMostShown, "more diagnostics are shown than the caps allow");
  Check(result.loaded == (result.errors() == 0), "the load fails without an error, or back");
  Check((checker::ExitStatus(diagnostics) == 2) == (errors > 0),
        "the exit status does not follow the errors shown");

  // One line each, and under each that names a place its source line and a caret.
  std::string printed = checker::FormatDiagnostics(diagnostics, files, checker::Charset::kUtf8,
                                                   checker::SourceLines::kLeftOut);
  Check(static_cast<uint64_t>(std::count(printed.begin(), printed.end(), '\n')) == lines_expected,
        "the printed diagnostics are not one line each");
  printed = checker::FormatDiagnostics(diagnostics, files, checker::Charset::kUtf8,
                                       checker::SourceLines::kShown);
  Check(static_cast<uint64_t>(std::count(printed.begin(), printed.end(), '\n')) ==
            lines_expected + 2 * placed,
        "a source line or its caret is missing, or takes more than a line");
}

// Types the keys of a whole sheet into the interview's own steps on the loaded tables, from
// the state loading leaves (every group maximum 1), and returns the verdict. Every key must
// choose an option: the questions ask for exactly as many as there are, and the pause after
// the verdict finds the input at its end.
creast_u::RezCrea Interview(std::string_view keys) {
  creast_u::ResetUserProfile();
  fuzz_support::Refill(keys_file, keys);
  console::Attach(keys_file.fd(), discard_fd, /*terminal=*/false);
  Check(interview::AskEveryQuestion(), "the interview runs out of keys before its last question");
  creast_u::RezCrea verdict;
  interview::ShowVerdict(verdict);
  Check(console::InputEnded(), "the interview leaves keys of the sheet unread");
  return verdict;
}

// Explains the keys of a whole sheet, which must make dominant the creature the interview
// makes dominant.
void CheckExplained(std::string_view keys, int32_t dominant) {
  checker::Explanation explanation = checker::ExplainSheet(keys);
  Check(explanation.failure.empty(), "a sheet cannot be explained");
  Check(explanation.end == checker::SheetEnd::kVerdict && !explanation.pause_read_key &&
            explanation.unread.empty(),
        "the explanation of a whole sheet does not end at the verdict with every key read");
  Check(explanation.verdict.DominantIndex == dominant,
        "the explanation and the interview disagree on the dominant creature");
  Check(!checker::FormatExplanation(explanation, checker::Charset::kUtf8).empty(),
        "an explanation prints nothing");
}

// Plays the sheet that keys type, which must make creature c dominant in the interview and in
// its explanation.
void CheckWins(const std::string& keys, std::size_t c) {
  creast_u::RezCrea verdict = Interview(keys);
  Check(verdict.DominantIndex == static_cast<int32_t>(c),
        "an example sheet does not make its creature dominant in the interview");
  CheckExplained(keys, verdict.DominantIndex);
}

void CheckBalance(std::string_view input, checker::CheckResult& result) {
  checker::BalanceSettings settings;
  settings.limit = kBalanceSheets;
  settings.jobs = 1;
  checker::BalanceReport report = checker::MeasureBalance(settings);
  const std::string printed = checker::FormatBalance(report, checker::Charset::kUtf8);
  Check(!printed.empty(), "the balance report prints nothing");
  // Now and then the same report on three threads, which must not change it.
  if (input.size() % 8 == 0) {
    settings.jobs = 3;
    Check(checker::FormatBalance(checker::MeasureBalance(settings), checker::Charset::kUtf8) ==
              printed,
          "the balance report depends on the number of threads");
  }

  const std::size_t creatures = static_cast<std::size_t>(creast_u::CreatureCount);
  Check(report.creatures.size() == creatures && report.dominant.size() == creatures &&
            report.secondary.size() == creatures && report.example.size() == creatures &&
            report.search.size() == creatures,
        "the balance report does not list every creature once");
  Check(report.sheets >= 1 && report.sheets <= kBalanceSheets,
        "the balance report plays more sheets than asked, or none");
  uint64_t dominant = report.no_dominant, secondary = 0;
  for (std::size_t c = 0; c < creatures; ++c) {
    dominant += report.dominant[c];
    secondary += report.secondary[c];
    Check(report.example[c].has_value() == (report.dominant[c] > 0),
          "a creature has an example sheet exactly when it wins one");
  }
  Check(dominant == report.sheets, "the dominant counts do not add up to the sheets played");
  Check(secondary <= report.sheets - report.no_dominant, "more secondaries than winners");

  // Each creature wins the sheet played or the sheet found, if any.
  bool every_creature_wins = true;
  for (std::size_t c = 0; c < creatures; ++c) {
    const checker::CreatureSearch& search = report.search[c];
    if (report.example[c]) {
      Check(search.state == checker::SearchState::kNotNeeded,
            "a creature is searched for although a sheet played makes it dominant");
      CheckWins(*report.example[c], c);
    } else if (search.state == checker::SearchState::kFound) {
      Check(search.keys.has_value(), "a sheet found has no keys");
      CheckWins(*search.keys, c);
    } else {
      Check(search.state != checker::SearchState::kNotNeeded || report.exhaustive,
            "a creature that no random sheet makes dominant is not searched for");
      every_creature_wins = false;
    }
  }
  Check(checker::EveryCreatureWins(report) == every_creature_wins,
        "the report says otherwise whether every creature wins a sheet");
  checker::ReportBalanceFindings(report, result);
  CheckDiagnostics(result);

  // Sheets from the input's bytes: the fast scorer against the interview.
  std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  checker::SheetScorer scorer(asked);
  std::vector<uint8_t> choices(asked.size());
  uint64_t mix = 0x9E3779B97F4A7C15u;
  for (char byte : input.substr(0, 256)) mix = (mix ^ static_cast<uint8_t>(byte)) * 0x100000001B3u;
  for (int sheet = 0; sheet < kComparedSheets; ++sheet) {
    for (std::size_t j = 0; j < asked.size(); ++j) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      choices[j] = static_cast<uint8_t>((mix >> 33) % static_cast<uint64_t>(asked[j].choosable));
    }
    checker::SheetOutcome fast = scorer.Score(choices.data());
    const std::string keys = checker::SheetKeys(choices);
    creast_u::RezCrea verdict = Interview(keys);
    Check(fast.dominant == verdict.DominantIndex && fast.secondary == verdict.SecondaryIndex,
          "the sheet scorer and the interview disagree on a sheet");
    CheckExplained(keys, verdict.DominantIndex);
  }
}

// Explains the keys, whatever they are, and runs createst on them with the two files in the
// scratch folder: the explanation's screens must be createst's output byte for byte. Loads the
// tables again.
void CheckExplainedRun(std::string_view stats, std::string_view questions, std::string_view keys) {
  checker::Explanation explanation = checker::ExplainSheet(keys);
  Check(explanation.failure.empty(), "the keys cannot be explained");
  Check(!checker::FormatExplanation(explanation, checker::Charset::kUtf8).empty(),
        "an explanation prints nothing");

  static const std::string stat_path = fuzz_support::ScratchFile(creast_u::kStatFileName);
  static const std::string question_path = fuzz_support::ScratchFile(creaques::kQuestionFileName);
  fuzz_support::WriteFile(stat_path, stats);
  fuzz_support::WriteFile(question_path, questions);
  Check(chdir(fuzz_support::ScratchDir().c_str()) == 0, "cannot enter the scratch folder");
  fuzz_support::Refill(keys_file, keys);
  fuzz_support::Refill(output_file, {});
  console::Attach(keys_file.fd(), output_file.fd(), /*terminal=*/false);
  int status = runtime::RunAttached("createst", interview::RunInterview);
  Check(fchdir(home_fd) == 0, "cannot go back to the fuzzer's folder");
  Check(status == 0, "createst fails on data files that creacheck loads");
  Check(explanation.question_screens + explanation.verdict_screens == output_file.Contents(),
        "the explanation's screens differ from what createst writes for the keys");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  home_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Check(keys_file.valid() && output_file.valid() && discard_fd >= 0 && home_fd >= 0,
        "cannot open the interview's streams");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz_support::AsText(data, size);
  const fuzz_support::InputParts split = fuzz_support::SplitParts(input);
  const std::string_view* parts = split.parts;
  const int count = split.count;

  // Without a second part there is no question file, which fails as a missing file does.
  checker::CheckResult result = testing_support::CheckTexts(
      parts[0], count >= 2 ? std::optional<std::string_view>(parts[1]) : std::nullopt);
  CheckDiagnostics(result);
  if (!result.loaded) return 0;
  CheckBalance(input, result);
  if (count == 3) CheckExplainedRun(parts[0], parts[1], parts[2]);
  return 0;
}

// Fuzzes creacheck: the checks of both data files and the outcome-balance report.
//
// The input is split at the marker "%%%%" into the stat file and the question file (without
// a marker there is no question file). Both are checked as creacheck checks a folder, and
//  - every diagnostic and every note names a place inside its file, at the line and column
//    that a plain count of the line feeds before it gives; the diagnostics come in printing
//    order, each on one line, no more of them than the caps allow; the load fails exactly
//    when there is an error;
//  - when both files load, the balance report over a few hundred sheets adds up, and each
//    creature's example sheet, typed as keys into the interview's own question screen, makes
//    that creature dominant; a few more sheets made from the input's bytes come out of the
//    fast scorer as they come out of the interview.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/balance.h"
#include "checker/check.h"
#include "checker/diagnostics.h"
#include "checker/questionnaire_check.h"
#include "checker/sheet_scorer.h"
#include "fuzz/fuzz_support.h"
#include "interview/question_screen.h"
#include "interview/run_frame.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/console.h"

namespace {

using fuzz_support::Check;

constexpr std::string_view kMarker = "%%%%";
// Sheets the balance report plays: enough to find examples, few enough to stay quick.
constexpr uint64_t kBalanceSheets = 300;
// Sheets made from the input's bytes and played both ways.
constexpr int kComparedSheets = 4;
constexpr uint8_t kCtrlZ = 26;

int keys_fd = -1;     // the interview's standard input: the keys of one sheet
int discard_fd = -1;  // its output, thrown away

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
  uint64_t warnings = 0, errors = 0, lines_expected = 0;
  for (std::size_t i = 0; i < result.diagnostics.size(); ++i) {
    const checker::Diagnostic& d = result.diagnostics[i];
    CheckPlace(d.place, files, lines);
    Check(d.text.find('\n') == std::string::npos, "a diagnostic's text holds a line feed");
    for (const checker::Note& note : d.notes) {
      CheckPlace(note.place, files, lines);
      Check(note.text.find('\n') == std::string::npos, "a note's text holds a line feed");
    }
    lines_expected += 1 + d.notes.size();
    warnings += d.severity == checker::Severity::kWarning ? 1 : 0;
    errors += d.severity == checker::Severity::kError ? 1 : 0;
    if (i > 0) {
      const checker::Place& a = result.diagnostics[i - 1].place;
      const checker::Place& b = d.place;
      // The whole file sorts before every place in it.
      auto key = [](const checker::Place& p) {
        return p.offset == checker::kWholeFile ? 0 : p.offset + 1;
      };
      Check(a.file < b.file || (a.file == b.file && key(a) <= key(b)),
            "the diagnostics are not in printing order");
    }
  }
  Check(warnings <= result.warnings && errors <= result.errors,
        "more diagnostics are shown than are counted");
  // Each cause in each file: the capped ones shown and one note for the rest.
  constexpr uint64_t kMostShown = 2 * static_cast<uint64_t>(checker::Cause::kCauseCount) *
                                  (checker::DiagnosticList::kShownPerCause + 1);
  Check(result.diagnostics.size() <= kMostShown, "more diagnostics are shown than the caps allow");
  Check(result.loaded == (result.errors == 0), "the load fails without an error, or back");
  Check((checker::ExitStatus(result.diagnostics) == 2) == (errors > 0),
        "the exit status does not follow the errors shown");

  std::string printed = checker::FormatDiagnostics(result.diagnostics, files);
  Check(static_cast<uint64_t>(std::count(printed.begin(), printed.end(), '\n')) == lines_expected,
        "the printed diagnostics are not one line each");
}

void Refill(int fd, std::string_view bytes) {
  Check(ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0, "cannot empty a memory file");
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    Check(written > 0, "cannot write a memory file");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  Check(lseek(fd, 0, SEEK_SET) == 0, "cannot rewind a memory file");
}

// Types keys into the interview's question screen from a fresh start, as a run does after
// loading, and returns the verdict. Every key must choose an option: the screen asks for
// exactly as many as there are.
creast_u::RezCrea Interview(std::string_view keys) {
  creast_u::UserGroupMax.fill(1);
  creast_u::ResetUserValues();
  creaques::ResetAnswers();
  Refill(keys_fd, keys);
  console::Attach(keys_fd, discard_fd, /*terminal=*/false);
  Check(interview::AskQuestions(), "the interview runs out of keys before its last question");
  Check(console::ReadChar() == kCtrlZ && console::InputEnded(),
        "the interview leaves keys of the sheet unread");
  creaques::ApplySelections();
  creast_u::RezCrea verdict;
  creast_u::ComputeVerdict(verdict);
  return verdict;
}

void CheckBalance(std::string_view input) {
  checker::BalanceReport report = checker::MeasureBalance(kBalanceSheets);
  std::string printed = checker::FormatBalance(report);
  Check(!printed.empty(), "the balance report prints nothing");

  const std::size_t creatures = static_cast<std::size_t>(creast_u::CreatureCount);
  Check(report.creatures.size() == creatures && report.dominant.size() == creatures &&
            report.secondary.size() == creatures && report.example.size() == creatures,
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

  for (std::size_t c = 0; c < creatures; ++c) {
    if (!report.example[c]) continue;
    creast_u::RezCrea verdict = Interview(*report.example[c]);
    Check(verdict.DominantIndex == static_cast<int32_t>(c),
          "an example sheet does not make its creature dominant in the interview");
  }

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
    creast_u::RezCrea verdict = Interview(checker::SheetKeys(choices));
    Check(fast.dominant == verdict.DominantIndex && fast.secondary == verdict.SecondaryIndex,
          "the sheet scorer and the interview disagree on a sheet");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  keys_fd = memfd_create("keys", MFD_CLOEXEC);
  discard_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  Check(keys_fd >= 0 && discard_fd >= 0, "cannot open the interview's streams");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string stat_path = fuzz_support::ScratchFile(interview::kStatFileName);
  static const std::string question_path = fuzz_support::ScratchFile(interview::kQuestionFileName);
  std::string_view input = fuzz_support::AsText(data, size);
  std::size_t marker = input.find(kMarker);
  fuzz_support::WriteFile(stat_path, input.substr(0, marker));
  if (marker != std::string_view::npos) {
    fuzz_support::WriteFile(question_path, input.substr(marker + kMarker.size()));
  } else {
    unlink(question_path.c_str());
  }

  checker::CheckResult result = checker::CheckDataFiles(fuzz_support::ScratchDir());
  CheckDiagnostics(result);
  if (result.loaded) CheckBalance(input);
  return 0;
}

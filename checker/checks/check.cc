#include "checker/checks/check.h"

#include <optional>

#include "checker/checks/question_file_check.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/checks/source_text.h"
#include "checker/checks/stat_file_check.h"
#include "profiles/creast_u.h"
#include "profiles/load_observer.h"
#include "questionnaire/creaques.h"
#include "questionnaire/question_observer.h"
#include "runtime/failure.h"

namespace checker {
namespace {

// Watches the loaders for as long as it lives.
class Watching {
 public:
  Watching(creast_u::StatFileObserver* stats, creaques::QuestionFileObserver* questions) {
    creast_u::SetStatFileObserver(stats);
    creaques::SetQuestionFileObserver(questions);
  }
  ~Watching() {
    creast_u::SetStatFileObserver(nullptr);
    creaques::SetQuestionFileObserver(nullptr);
  }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
};

void FileError(DataFile file, const runtime::RunFailure& failure, DiagnosticList& out) {
  out.Report(Cause::kUnreadable, Place{file}, failure.message);
}

// Reads the whole file once; a failure becomes an error about the file.
bool ReadFile(DataFile file, const ReadDataFile& read, CheckResult& result) {
  const auto i = static_cast<std::size_t>(file);
  try {
    result.files.texts[i] = SourceText(read(file));
    return true;
  } catch (const runtime::RunFailure& failure) {
    FileError(file, failure, result.list);
    return false;
  } catch (const runtime::FileTooLarge& too_large) {
    result.list.Report(Cause::kUnreadable, Place{file},
                       "the file holds more than " + std::to_string(too_large.most >> 20) +
                           " MiB, far more than any questionnaire needs; it is not checked");
    return false;
  }
}

// Loads the stat file with its check watching; false when the file cannot be read to its end.
// A value that is not an integer is an error, after which the check reads on.
bool LoadStats(const ReadDataFile& read, CheckResult& result, StatFileCheck*& check,
               std::optional<StatFileCheck>& storage) {
  if (!ReadFile(DataFile::kStats, read, result)) return false;
  check = &storage.emplace(result.files.texts[0], result.files.shown[0], result.list,
                           result.files.encodings[0]);
  try {
    Watching watching(check, nullptr);
    creast_u::LoadCreatureStats(result.files.texts[0].image());
  } catch (const runtime::RunFailure& failure) {
    // A value that is not an integer has been reported where it was written.
    if (failure.site != runtime::FailSite::kTextInteger) check->LoadFailed(failure);
    check->Finish();
    return false;
  }
  check->Finish();
  return true;
}

bool Load(const ReadDataFile& read, CheckResult& result) {
  DiagnosticList& out = result.list;
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();

  StatFileCheck* stats = nullptr;
  std::optional<StatFileCheck> stats_storage;
  if (!LoadStats(read, result, stats, stats_storage)) return false;

  if (!ReadFile(DataFile::kQuestions, read, result)) return false;
  const SourceText& question_text = result.files.texts[1];
  QuestionFileCheck questions(question_text, result.files.shown[1], out, result.files.encodings[1]);
  try {
    Watching watching(nullptr, &questions);
    creaques::LoadQuestions(question_text.image());
  } catch (const runtime::RunFailure& failure) {
    // A rejected effect value has been reported where it was written.
    if (failure.site != runtime::FailSite::kEffectValue) {
      FileError(DataFile::kQuestions, failure, out);
    }
    questions.Finish();
    return false;
  }
  questions.Finish();
  // createst stops at the first error: what the whole questionnaire shows is never reached.
  if (out.errors() > 0) return false;
  CheckQuestionnaire(*stats, questions, out);
  result.question_places = questions.questions();
  result.option_places = questions.options();
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    result.creature_places.push_back(stats->CreatureFirstAt(c));
  }
  return true;
}

}  // namespace

CheckResult CheckData(std::array<std::string, 2> shown, const ReadDataFile& read) {
  CheckResult result;
  result.files.shown = std::move(shown);
  result.loaded = Load(read, result);
  // Both files in one other encoding: their names still match each other, so what the names
  // lead to is told, not held back as what may follow from a mismatch.
  const std::array<ForeignEncoding, 2>& encodings = result.files.encodings;
  if (encodings[0] != ForeignEncoding::kNone && encodings[0] == encodings[1]) {
    result.list.KeepEncodingFollowUps();
  }
  result.tables =
      TableCounts{creast_u::CreatureCount, creast_u::StatCount, creast_u::StatGroupCount,
                  creaques::QuestionCount, creaques::OptionCount};
  return result;
}

CheckResult CheckDataFiles(const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  std::array<std::string, 2> shown = {prefix + creast_u::kStatFileName,
                                      prefix + creaques::kQuestionFileName};
  return CheckData(shown, [&shown](DataFile file) {
    return runtime::FileImage(shown[static_cast<std::size_t>(file)].c_str(), kLargestDataFile);
  });
}

}  // namespace checker

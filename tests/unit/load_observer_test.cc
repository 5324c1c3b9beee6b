// Watching the loaders changes nothing they load, and the checker of a folder reads the files
// that createst reads there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checks/check.h"
#include "checker/report/diagnostics_text.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/byte_file.h"
#include "tests/support/check_texts.h"
#include "tests/support/models.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::DataPair;

// Everything the loaders fill, written out.
std::string Tables() {
  return testing_support::ProfileTables() + "\n" + testing_support::QuestionTables();
}

// The sample data, awkward pairs, and a pair with drops, skipped words, glued texts and a
// comment that is never closed.
std::vector<DataPair> Pairs() {
  std::vector<DataPair> pairs = {testing_support::SampleData()};
  for (uint64_t seed = 1; seed <= 20; ++seed) pairs.push_back(testing_support::AwkwardPair(seed));
  pairs.push_back(
      DataPair{"Cat Mood Calm 5\r\nDog Fun Calm 3\r\nCat Mood Calm 4\r\nEel Mood",
               ": \"x\" Calm 1\r\n? \"Q1\" Calm 2\r\n: \"A\r\n\"\r\nCalm 1\r\n-B ?C \"Calm\" 3 "
               "Calmm 1\r\n: \"\"\r\n: \"D\" Calm 5 <open"});
  return pairs;
}

TEST(LoadObserverTest, WatchedLoadsFillTheSameTables) {
  for (const DataPair& pair : Pairs()) {
    SCOPED_TRACE(pair.stats.substr(0, 40));
    ASSERT_TRUE(testing_support::CheckTexts(pair).loaded);
    const std::string watched = Tables();
    // Loading again with no observer must not reach the checks, which are gone by now.
    creast_u::InitCreatureTables();
    creaques::InitQuestionTables();
    creast_u::LoadCreatureStats(runtime::FileImage::Of(pair.stats));
    creaques::LoadQuestions(runtime::FileImage::Of(pair.questions));
    EXPECT_EQ(watched, Tables());
  }
}

// Where each diagnostic is and what it is about, one line each, whatever the files are called.
std::string Places(const checker::CheckResult& result) {
  std::string places;
  for (const checker::Diagnostic& d : result.Diagnostics()) {
    places += std::to_string(static_cast<int>(d.place.file)) + ":" +
              std::to_string(d.place.offset) + " " + std::to_string(static_cast<int>(d.cause)) +
              " " + std::to_string(d.notes.size()) + "\n";
  }
  return places;
}

TEST(LoadObserverTest, TheCheckOfAFolderReadsTheFilesCreatestReadsThere) {
  for (const DataPair& pair : Pairs()) {
    SCOPED_TRACE(pair.stats.substr(0, 40));
    testing_support::TempDir dir;
    dir.Write("creastat.txt", pair.stats);
    dir.Write("creaques.txt", pair.questions);
    const std::string in_memory = Places(testing_support::CheckTexts(pair));

    checker::CheckResult result = checker::CheckDataFiles(dir.path() + "/");
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(result.files.shown[0], dir.File("creastat.txt"));
    EXPECT_EQ(result.files.shown[1], dir.File("creaques.txt"));
    EXPECT_EQ(result.files.texts[0].bytes(), pair.stats);
    EXPECT_EQ(result.files.texts[1].bytes(), pair.questions);
    EXPECT_EQ(Places(result), in_memory);
    // createst's loaders, reading the files by name.
    const std::string watched = Tables();
    creast_u::InitCreatureTables();
    creaques::InitQuestionTables();
    creast_u::LoadCreatureStats(dir.File("creastat.txt").c_str());
    creaques::LoadQuestions(dir.File("creaques.txt").c_str());
    EXPECT_EQ(watched, Tables());
  }

  // A file that is not there is an error about it, named by its path.
  testing_support::TempDir dir;
  dir.Write("creastat.txt", "Cat Mood Calm 5\r\n");
  checker::CheckResult missing = checker::CheckDataFiles(dir.path());
  EXPECT_FALSE(missing.loaded);
  EXPECT_EQ(
      checker::FormatDiagnostics(missing.Diagnostics(), missing.files, checker::Charset::kCp866, checker::SourceLines::kLeftOut),
      dir.File("creaques.txt") + ": error: File not found\n");
}

}  // namespace

// Watching the loaders changes nothing they load.
#include <gtest/gtest.h>

#include <string>

#include "checker/checks/check.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "tests/support/models.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

// Everything the loaders fill, written out.
std::string Tables() {
  return testing_support::ProfileTables() + "\n" + testing_support::QuestionTables();
}

void ExpectSameTables(const std::string& folder) {
  ASSERT_TRUE(checker::CheckDataFiles(folder).loaded);
  std::string watched = Tables();
  // Loading again with no observer must not reach the checks, which are gone by now.
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();
  creast_u::LoadCreatureStats((folder + "/creastat.txt").c_str());
  creaques::LoadQuestions((folder + "/creaques.txt").c_str());
  EXPECT_EQ(watched, Tables());
}

TEST(LoadObserverTest, WatchedLoadsFillTheSameTables) {
  ExpectSameTables(testing_support::SourceDir() + "/data");
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    testing_support::TempDir dir;
    testing_support::DataPair pair = testing_support::AwkwardPair(seed);
    dir.Write("creastat.txt", pair.stats);
    dir.Write("creaques.txt", pair.questions);
    ExpectSameTables(dir.path());
  }
  // Drops, skipped words, glued texts and a comment that is never closed.
  testing_support::TempDir dir;
  dir.Write("creastat.txt", "Cat Mood Calm 5\r\nDog Fun Calm 3\r\nCat Mood Calm 4\r\nEel Mood");
  dir.Write("creaques.txt",
            ": \"x\" Calm 1\r\n? \"Q1\" Calm 2\r\n: \"A\r\n\"\r\nCalm 1\r\n-B ?C \"Calm\" 3 "
            "Calmm 1\r\n: \"\"\r\n: \"D\" Calm 5 <open");
  ExpectSameTables(dir.path());
}

}  // namespace

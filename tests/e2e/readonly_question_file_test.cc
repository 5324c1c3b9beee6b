// The question file is only ever read: run as an unprivileged user (root may open any file for
// writing), a read-only question file loads normally, and one the user may not read is
// refused with "File access denied".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

constexpr char kStats[] = "Fox Mind Cunning 5\r\nBear Body Strength 9\r\n";
constexpr char kQuestions[] = "? Plan : Yes Cunning 3 : No Strength 3\r\n";

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

class ReadOnlyQuestionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    setpriv_ = FindInPath("setpriv");
    if (setpriv_.empty()) GTEST_SKIP() << "setpriv is missing";
    // The unprivileged user must reach the folder and the program (the build folder may not
    // be reachable for it), but may write nothing there.
    fs::permissions(dir_.path(), fs::perms(0755));
    program_ = dir_.File("createst");
    fs::copy_file(testing_support::CreatestPath(), program_);
    fs::permissions(program_, fs::perms(0755));
    dir_.Write("creastat.txt", kStats);
    fs::permissions(dir_.File("creastat.txt"), fs::perms(0444));
  }

  ProgramRun RunAsNobody() {
    ProgramOptions options;
    options.cwd = dir_.path();
    options.input = "1x";
    options.args = {"--reuid=65534", "--regid=65534", "--clear-groups", program_};
    return testing_support::RunProgram(setpriv_, options);
  }

  TempDir dir_;
  std::string setpriv_;
  std::string program_;
};

TEST_F(ReadOnlyQuestionFileTest, AReadOnlyFileLoads) {
  // The same run by root, on files it may write, is what a normal run looks like.
  TempDir writable;
  writable.Write("creastat.txt", kStats);
  writable.Write("creaques.txt", kQuestions);
  ProgramOptions options;
  options.cwd = writable.path();
  options.input = "1x";
  ProgramRun normal = testing_support::RunProgram(testing_support::CreatestPath(), options);
  ASSERT_EQ(normal.status, 0) << normal.output;
  ASSERT_NE(normal.output.find("Plan"), std::string::npos) << normal.output;

  dir_.Write("creaques.txt", kQuestions);
  fs::permissions(dir_.File("creaques.txt"), fs::perms(0444));
  ProgramRun run = RunAsNobody();
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, normal.output);
}

TEST_F(ReadOnlyQuestionFileTest, AFileTheUserMayNotReadIsRefused) {
  dir_.Write("creaques.txt", kQuestions);
  fs::permissions(dir_.File("creaques.txt"), fs::perms(0600));
  ProgramRun run = RunAsNobody();
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Exception EInOutError in module createst at 00401C2E.\nFile access denied.\r\n");
}

}  // namespace

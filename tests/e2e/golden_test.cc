// Golden runs: the built program in a fixture folder, with a given standard input, must write
// exactly the expected bytes and end with the expected status.
//
// Each folder under tests/golden/ is one case:
//   creastat.txt, creaques.txt  the data files (either may be missing, or be a folder);
//   input                       standard input (empty when the file is missing);
//   expected                    every byte of standard output;
//   status                      the exit status, in decimal.
// With CREATEST_UPDATE_GOLDEN=1 in the environment, a mismatching case rewrites its expected
// and status files instead of failing; review the changes before committing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

std::string GoldenDir() { return testing_support::SourceDir() + "/tests/golden"; }

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(GoldenDir(), error)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Shows bytes readably: printable ASCII as is, everything else as \xNN, one line per line.
std::string Show(const std::string& bytes) {
  std::string shown;
  char hex[8];
  for (unsigned char c : bytes) {
    if (c == '\n') {
      shown += "\\n\n";
    } else if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, OutputAndStatusMatch) {
  const std::string dir = GoldenDir() + "/" + GetParam();
  testing_support::ProgramOptions options;
  options.cwd = dir;
  if (fs::exists(dir + "/input")) options.input = ReadFile(dir + "/input");
  testing_support::ProgramRun run =
      testing_support::RunProgram(testing_support::CreatestPath(), options);

  const std::string expected = fs::exists(dir + "/expected") ? ReadFile(dir + "/expected") : "";
  const int expected_status =
      fs::exists(dir + "/status") ? std::atoi(ReadFile(dir + "/status").c_str()) : -2;
  if (std::getenv("CREATEST_UPDATE_GOLDEN") != nullptr &&
      (run.output != expected || run.status != expected_status)) {
    testing_support::WriteFile(dir + "/expected", run.output);
    testing_support::WriteFile(dir + "/status", std::to_string(run.status) + "\n");
    GTEST_SKIP() << "rewrote the expected output of " << GetParam();
  }
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, expected_status);
  EXPECT_EQ(run.output, expected) << "actual:\n"
                                  << Show(run.output) << "\nexpected:\n"
                                  << Show(expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace

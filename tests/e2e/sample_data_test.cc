// The sample questionnaire in data/: every creature in it is the dominant result of the
// answer sheet listed for it in tests/sample_sheets.txt, and every run ends with the totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/cp866.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::ProgramOptions;
using testing_support::ProgramRun;

struct Sheet {
  std::string creature;  // code page 866 bytes
  std::string keys;
};

std::vector<Sheet> ReadSheets() {
  std::istringstream lines(
      testing_support::ReadFile(testing_support::SourceDir() + "/tests/sample_sheets.txt"));
  std::vector<Sheet> sheets;
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::size_t space = line.find(' ');
    EXPECT_NE(space, std::string::npos) << "a sheet line without keys: " << line;
    if (space == std::string::npos) continue;
    sheets.push_back({line.substr(0, space), line.substr(space + 1)});
  }
  return sheets;
}

// The totals at the end of a run: creature name -> score, in the order written. Fails the
// test when anything but well-formed total lines follows "Press any key...".
std::vector<std::pair<std::string, int>> Totals(const std::string& output) {
  std::vector<std::pair<std::string, int>> totals;
  const std::string pause = "Press any key...\r\n";
  std::size_t at = output.find(pause);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no pause line";
    return totals;
  }
  at += pause.size();
  while (at < output.size()) {
    std::size_t end = output.find("\r\n", at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unterminated last line";
      break;
    }
    std::string line = output.substr(at, end - at);
    const std::string head = "Total ", tail = " score: ";
    std::size_t score_at = line.rfind(tail);
    if (line.compare(0, head.size(), head) != 0 || score_at == std::string::npos ||
        score_at <= head.size()) {
      ADD_FAILURE() << "not a total line: " << line;
      break;
    }
    std::string number = line.substr(score_at + tail.size());
    char* number_end = nullptr;
    long score = std::strtol(number.c_str(), &number_end, 10);
    EXPECT_TRUE(!number.empty() && *number_end == '\0') << "bad score in: " << line;
    totals.emplace_back(line.substr(head.size(), score_at - head.size()), static_cast<int>(score));
    at = end + 2;
  }
  return totals;
}

TEST(SampleDataTest, EveryCreatureWinsWithItsSheet) {
  const std::vector<Sheet> sheets = ReadSheets();
  ASSERT_FALSE(sheets.empty());
  constexpr auto kDominant = runtime::Cp866("Доминирующий генотип: ");
  std::vector<std::string> sheet_names;
  for (const Sheet& sheet : sheets) sheet_names.push_back(sheet.creature);

  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = sheets[i];
    SCOPED_TRACE("sheet line " + std::to_string(i + 1) + ", keys " + sheet.keys);
    ProgramOptions options;
    options.cwd = testing_support::SourceDir() + "/data";
    options.input = sheet.keys;
    ProgramRun run = testing_support::RunProgram(testing_support::CreatestPath(), options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);

    const std::string verdict = std::string(kDominant.view()) + sheet.creature + " - ";
    EXPECT_NE(run.output.find("\r\n" + verdict), std::string::npos)
        << "the dominant creature is not the one of this sheet";

    // The totals name every creature once, and every creature has a sheet; the dominant
    // one has the highest score.
    auto totals = Totals(run.output);
    std::vector<std::string> total_names;
    for (const auto& total : totals) total_names.push_back(total.first);
    std::vector<std::string> sorted_totals = total_names, sorted_sheets = sheet_names;
    std::sort(sorted_totals.begin(), sorted_totals.end());
    std::sort(sorted_sheets.begin(), sorted_sheets.end());
    EXPECT_EQ(sorted_totals, sorted_sheets) << "the sheets and the creatures differ";
    auto own = std::find_if(totals.begin(), totals.end(),
                            [&](const auto& total) { return total.first == sheet.creature; });
    ASSERT_NE(own, totals.end());
    for (const auto& total : totals) {
      EXPECT_LE(total.second, own->second) << "a creature scores above the dominant one";
    }
  }
}

}  // namespace

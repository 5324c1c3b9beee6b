// creacheck --explain against the built createst: for many answer sheets, what creacheck says
// createst prints after its last question is byte for byte what createst prints for the same
// keys on standard input, and where the keys end the run early, creacheck names the question
// createst stopped at.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/cp866.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::SourceDir;
using testing_support::TempDir;

ProgramRun Creacheck(const std::string& cwd, std::vector<std::string> args,
                     const char* locale = "LC_ALL=C") {
  ProgramOptions options;
  options.cwd = cwd;
  options.args = std::move(args);
  options.environment = {locale};
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

ProgramRun Createst(const std::string& cwd, const std::string& keys) {
  ProgramOptions options;
  options.cwd = cwd;
  options.input = keys;
  return testing_support::RunProgram(testing_support::CreatestPath(), options);
}

constexpr auto kHeading = runtime::Cp866("Результаты обследования:\r\n");
const std::string kVerdictMarker = "What createst prints after the last question:\n";
const std::string kRunEnds = "The run ends at question #";

// What createst printed after its last question screen: from the verdict's heading on, or
// nothing when the run ended during a question.
std::string AfterLastQuestion(const std::string& output) {
  std::size_t at = output.rfind(kHeading.view());
  return at == std::string::npos ? std::string() : output.substr(at);
}

// The number of the last question createst showed, 0 for none.
int LastQuestionShown(const std::string& output) {
  std::size_t at = output.rfind("Question #");
  return at == std::string::npos ? 0 : std::stoi(output.substr(at + 10));
}

// The bytes creacheck quotes as createst's output: its own lines end with a line feed alone,
// createst's with CR LF, so the quote ends at the first CR LF followed by a blank line.
std::string QuotedVerdict(const std::string& output) {
  std::size_t at = output.find(kVerdictMarker);
  if (at == std::string::npos) return "";
  at += kVerdictMarker.size();
  std::size_t end = output.find("\r\n\n", at);
  return end == std::string::npos ? output.substr(at) : output.substr(at, end + 2 - at);
}

// Key strings as players type them: mostly option keys, with keys that choose nothing (digits
// past the options, ':' and its neighbours, letters, blanks, line breaks) between them, some
// with an escape or a Ctrl-Z, some too short to answer every question.
std::vector<std::string> KeyStrings(uint64_t seed, int count, int questions) {
  std::mt19937_64 random(seed);
  auto below = [&](uint64_t n) { return static_cast<int>(random() % n); };
  const std::string choosing = "1234";
  const std::string others = "056789:;<x \n\t";
  std::vector<std::string> sheets;
  for (int i = 0; i < count; ++i) {
    int length = below(4) == 0 ? below(questions + 1) : questions + below(questions / 2 + 2);
    std::string keys;
    while (static_cast<int>(keys.size()) < length) {
      keys.push_back(below(8) == 0 ? others[below(others.size())] : choosing[below(4)]);
    }
    if (below(10) == 0) keys.insert(below(keys.size() + 1), 1, '\x1b');
    if (below(30) == 0) keys.insert(below(keys.size() + 1), 1, '\x1a');
    sheets.push_back(keys);
  }
  return sheets;
}

struct Outcomes {
  int verdicts = 0;
  int early_ends = 0;
};

// Plays every key string both ways in folder and expects the same.
Outcomes ExpectCreatestsOutput(const std::string& folder, const std::vector<std::string>& sheets) {
  Outcomes outcomes;
  for (const std::string& keys : sheets) {
    SCOPED_TRACE("keys '" + keys + "'");
    ProgramRun createst = Createst(folder, keys);
    ProgramRun creacheck = Creacheck(folder, {"--encoding=cp866", "--explain", keys});
    EXPECT_EQ(createst.status, 0);
    EXPECT_NE(creacheck.status, 2) << creacheck.output;
    std::string expected = AfterLastQuestion(createst.output);
    EXPECT_EQ(QuotedVerdict(creacheck.output), expected);
    if (expected.empty()) {
      ++outcomes.early_ends;
      EXPECT_NE(
          creacheck.output.find(kRunEnds + std::to_string(LastQuestionShown(createst.output)) +
                                ": createst prints no verdict"),
          std::string::npos)
          << creacheck.output;
    } else {
      ++outcomes.verdicts;
      EXPECT_EQ(creacheck.output.find(kRunEnds), std::string::npos);
    }
    if (::testing::Test::HasFailure()) break;
  }
  return outcomes;
}

TEST(CreacheckExplainTest, SampleDataSheetsPrintWhatCreatestPrints) {
  Outcomes outcomes = ExpectCreatestsOutput(SourceDir() + "/data", KeyStrings(7, 300, 22));
  // The key strings reach both endings often.
  EXPECT_GT(outcomes.verdicts, 100);
  EXPECT_GT(outcomes.early_ends, 50);
}

// Keys past '9' choose options, a question without options takes no key, and a last question
// with a single option.
TEST(CreacheckExplainTest, KeysPastNineAndQuestionsWithoutOptions) {
  TempDir dir;
  std::string stats, questions = "? \"Many\"\r\n";
  const char* stat_names[] = {"Calm", "Bold", "Wit"};
  for (int c = 0; c < 4; ++c) {
    for (int s = 0; s < 3; ++s) {
      stats += "C" + std::to_string(c) + " G " + stat_names[s] + " " +
               std::to_string((c * 7 + s * 3) % 11 - 3) + "\r\n";
    }
  }
  for (int o = 0; o < 12; ++o) {
    questions += ": \"O" + std::to_string(o) + "\" " + stat_names[o % 3] + " " +
                 std::to_string(o - 4) + "\r\n";
  }
  questions += "? \"Nothing to choose\"\r\n? \"One\"\r\n: \"Only\" Wit 2\r\n";
  dir.Write("creastat.txt", stats);
  dir.Write("creaques.txt", questions);
  std::vector<std::string> sheets = {":1", ";1", "<1", "=1", ":", "", "\x1b", "91x"};
  for (std::string& keys : KeyStrings(11, 60, 2)) sheets.push_back(keys);
  Outcomes outcomes = ExpectCreatestsOutput(dir.path(), sheets);
  EXPECT_GT(outcomes.verdicts, 10);
  EXPECT_GT(outcomes.early_ends, 10);
}

// Data files whose values make every product and sum of the matching wrap around.
TEST(CreacheckExplainTest, WrappingScoresPrintWhatCreatestPrints) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    testing_support::DataPair pair = testing_support::AwkwardPair(seed);
    dir.Write("creastat.txt", pair.stats);
    dir.Write("creaques.txt", pair.questions);
    ExpectCreatestsOutput(dir.path(), KeyStrings(seed, 10, 6));
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(CreacheckExplainTest, CommandLineCases) {
  const std::string data = SourceDir() + "/data";
  const std::string keys = "3422233311144122231222";
  ProgramRun createst = Createst(data, keys + "\n");
  const std::string verdict = AfterLastQuestion(createst.output);
  ASSERT_FALSE(verdict.empty());

  // In UTF-8 the quote is createst's output converted, its CR LF kept.
  ProgramRun utf8 = Creacheck(data, {"--explain", keys}, "LC_ALL=C.UTF-8");
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(QuotedVerdict(utf8.output), runtime::Cp866ToUtf8(verdict));
  EXPECT_NE(utf8.output.find("Доминирующий генотип: Кот - 66%\r\n"), std::string::npos);

  // The explanation comes after the summary line and a blank line; what follows it still
  // reaches standard output, and the status stays that of the check.
  ProgramRun both = Creacheck(data, {"--explain=" + keys, "--balance=5"});
  EXPECT_EQ(both.status, 1);  // five sheets leave some creature without a win
  EXPECT_EQ(both.output.find("creacheck: .: 10 creatures, 17 stats in 4 groups, 22 questions, "
                             "96 options: no problems found\n\nAnswer sheet '" +
                             keys + "', as createst reads it:\n"),
            0u);
  std::size_t quoted = both.output.find(verdict);
  std::size_t balance = both.output.find("Outcome balance over 5 random answer sheets");
  EXPECT_NE(quoted, std::string::npos);
  EXPECT_NE(balance, std::string::npos);

  // Quiet: no summary, and so no blank line before the explanation.
  ProgramRun quiet = Creacheck(data, {"-q", "--explain", "1"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output.find("Answer sheet '1', as createst reads it:\n"), 0u);

  // Data that does not load: the diagnostics say why, and there is nothing to play.
  TempDir broken;
  broken.Write("creastat.txt", "Cat Mood Calm 5\r\n");
  broken.Write("creaques.txt", "? \"Q\"\r\n: \"A\" Calm one\r\n");
  ProgramRun error = Creacheck(broken.path(), {"--explain", "1"});
  EXPECT_EQ(error.status, 2);
  EXPECT_EQ(error.output,
            "creaques.txt:2:12: error: 'one' is not a valid integer value\n"
            "creacheck: .: 1 error\n");

  // Warnings keep their status.
  TempDir warned;
  warned.Write("creastat.txt", "Cat Mood Calm 5\r\n");
  warned.Write("creaques.txt", "? \"Q\"\r\n: \"A\" Calm 1 7\r\n");
  ProgramRun warning = Creacheck(warned.path(), {"--explain", "1"});
  EXPECT_EQ(warning.status, 1);
  EXPECT_NE(warning.output.find("creacheck: .: 1 warning\n\nAnswer sheet '1'"), std::string::npos);
}

}  // namespace

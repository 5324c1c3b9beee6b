// creacheck --explain against the built createst: for many answer sheets, what creacheck says
// createst prints after its last question is byte for byte what createst prints for the same
// keys on standard input, and where the keys end the run early, creacheck names the question
// createst stopped at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checks/questionnaire_check.h"
#include "runtime/code_page.h"
#include "runtime/cp866.h"
#include "tests/support/answer_sheets.h"
#include "tests/support/check_texts.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::AnswerKeys;
using testing_support::DataPair;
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

// Answer sheets for the data files, made from their questionnaire as loaded in process: in
// turn, sheets that answer every question and sheets that end the run at a question.
std::vector<AnswerKeys> Sheets(const DataPair& pair, uint64_t seed, int verdicts, int early) {
  EXPECT_TRUE(testing_support::CheckTexts(pair).loaded);
  testing_support::AnswerSheets maker(checker::ListQuestions(), seed);
  std::vector<AnswerKeys> sheets;
  for (int i = 0; i < verdicts || i < early; ++i) {
    if (i < verdicts) sheets.push_back(maker.ToTheVerdict());
    if (i < early) sheets.push_back(maker.EndingEarly());
  }
  return sheets;
}

struct Outcomes {
  int verdicts = 0;
  int early_ends = 0;
};

// Plays every sheet both ways in folder and expects the same, and the run to end where the
// sheet says; returns how many sheets were compared, by how they ended.
Outcomes ExpectCreatestsOutput(const std::string& folder, const std::vector<AnswerKeys>& sheets) {
  Outcomes outcomes;
  for (const AnswerKeys& sheet : sheets) {
    const std::string& keys = sheet.keys;
    SCOPED_TRACE("keys '" + keys + "'");
    ProgramRun createst = Createst(folder, keys);
    ProgramRun creacheck = Creacheck(folder, {"--encoding=cp866", "--explain", keys});
    EXPECT_EQ(createst.status, 0);
    EXPECT_NE(creacheck.status, 2) << creacheck.output;
    std::string expected = AfterLastQuestion(createst.output);
    EXPECT_EQ(QuotedVerdict(creacheck.output), expected);
    if (expected.empty()) {
      EXPECT_EQ(LastQuestionShown(createst.output), sheet.ends_at);
      EXPECT_NE(
          creacheck.output.find(kRunEnds + std::to_string(LastQuestionShown(createst.output)) +
                                ": createst prints no verdict"),
          std::string::npos)
          << creacheck.output;
      ++outcomes.early_ends;
    } else {
      EXPECT_EQ(sheet.ends_at, 0);
      EXPECT_EQ(creacheck.output.find(kRunEnds), std::string::npos);
      ++outcomes.verdicts;
    }
    if (::testing::Test::HasFailure()) break;
  }
  return outcomes;
}

TEST(CreacheckExplainTest, SampleDataSheetsPrintWhatCreatestPrints) {
  const std::vector<AnswerKeys> sheets = Sheets(testing_support::SampleData(), 7, 200, 100);
  Outcomes outcomes = ExpectCreatestsOutput(SourceDir() + "/data", sheets);
  EXPECT_EQ(outcomes.verdicts, 200);
  EXPECT_EQ(outcomes.early_ends, 100);
}

// Keys past '9' choose options, a question without options takes no key, and a last question
// with a single option.
TEST(CreacheckExplainTest, KeysPastNineAndQuestionsWithoutOptions) {
  DataPair pair;
  pair.questions = "? \"Many\"\r\n";
  const char* stat_names[] = {"Calm", "Bold", "Wit"};
  for (int c = 0; c < 4; ++c) {
    for (int s = 0; s < 3; ++s) {
      pair.stats += "C" + std::to_string(c) + " G " + stat_names[s] + " " +
                    std::to_string((c * 7 + s * 3) % 11 - 3) + "\r\n";
    }
  }
  for (int o = 0; o < 12; ++o) {
    pair.questions += ": \"O" + std::to_string(o) + "\" " + stat_names[o % 3] + " " +
                      std::to_string(o - 4) + "\r\n";
  }
  pair.questions += "? \"Nothing to choose\"\r\n? \"One\"\r\n: \"Only\" Wit 2\r\n";
  TempDir dir;
  dir.Write("creastat.txt", pair.stats);
  dir.Write("creaques.txt", pair.questions);
  // ':' to '<' choose the tenth to twelfth option, '=' none; the run ends at the first
  // question or the third.
  std::vector<AnswerKeys> sheets = {{":1", 0}, {";1", 0}, {"<1", 0}, {"91x", 0},
                                    {"=1", 3}, {":", 3},  {"", 1},   {"\x1b", 1}};
  for (AnswerKeys& sheet : Sheets(pair, 11, 40, 20)) sheets.push_back(sheet);
  Outcomes outcomes = ExpectCreatestsOutput(dir.path(), sheets);
  EXPECT_EQ(outcomes.verdicts, 44);
  EXPECT_EQ(outcomes.early_ends, 24);
}

// Data files whose values make every product and sum of the matching wrap around.
TEST(CreacheckExplainTest, WrappingScoresPrintWhatCreatestPrints) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TempDir dir;
    DataPair pair = testing_support::AwkwardPair(seed);
    dir.Write("creastat.txt", pair.stats);
    dir.Write("creaques.txt", pair.questions);
    Outcomes outcomes = ExpectCreatestsOutput(dir.path(), Sheets(pair, seed, 8, 2));
    EXPECT_EQ(outcomes.verdicts, 8);
    EXPECT_EQ(outcomes.early_ends, 2);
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
  // Five sheets leave creatures without a win, which the search or the proof decide; only one
  // left unknown when the proof's time runs out would make the status 1.
  EXPECT_EQ(both.status, both.output.find("unknown: ") == std::string::npos ? 0 : 1);
  EXPECT_EQ(both.output.find("creacheck: .: 10 creatures, 17 stats in 4 groups, 22 questions, "
                             "96 options: no problems found\n\nAnswer sheet '" +
                             keys + "', as createst reads it:\n"),
            0u);
  std::size_t quoted = both.output.find(verdict);
  std::size_t balance = both.output.find("Outcome balance over 5 random answer sheets");
  EXPECT_NE(quoted, std::string::npos);
  EXPECT_NE(balance, std::string::npos);

  // Quiet: the diagnostics only, so nothing at all on clean data.
  ProgramRun quiet = Creacheck(data, {"-q", "--explain", "1"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.output, "");

  // Data that does not load: the diagnostics say why, and there is nothing to play.
  TempDir broken;
  broken.Write("creastat.txt", "Cat Mood Calm 5\r\n");
  broken.Write("creaques.txt", "? \"Q\"\r\n: \"A\" Calm one\r\n");
  ProgramRun error = Creacheck(broken.path(), {"--explain", "1", "--no-caret"});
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

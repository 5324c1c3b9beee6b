// The question file loader: which statements land in which table, the tables' capacities, and
// the failures that end the run.
#include "questionnaire/question_file.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"
#include "runtime/failure.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::string_literals;
using testing_support::TempDir;

using OptionRow = std::pair<int32_t, std::string>;        // question, text
using EffectRow = std::tuple<int32_t, int32_t, int32_t>;  // option, stat, value

// The stats every case can name.
constexpr int32_t kCunning = 0;
// Stat numbers follow the order in which SetUp adds the stats to fresh tables. Effect rows hold
// these numbers, so the constants must change together with that order.
constexpr int32_t kSpeed = 1;

// Runs the loader on a file written from a string, then copies the used part of the question,
// option and effect tables into plain rows that compare whole and print readably when a test
// fails.
class QuestionFileTest : public ::testing::Test {
 protected:
  // The stats must exist before a load, because the loader tells an effect from a word to skip by
  // whether a stat has that name. The asserts pin the numbers that the constants and the expected
  // rows rely on.
  void SetUp() override {
    creast_u::InitCreatureTables();
    ASSERT_EQ(creast_u::FindOrAddStat("Cunning", "Mind"), kCunning);
    ASSERT_EQ(creast_u::FindOrAddStat("Speed", "Body"), kSpeed);
    // Stats named like the keywords, which can never take an effect.
    ASSERT_EQ(creast_u::FindOrAddStat("?", "Odd"), 2);
    ASSERT_EQ(creast_u::FindOrAddStat("-", "Odd"), 3);
    // Empties the question side only: tests call it again between loads and still count on the
    // stats added above.
    creaques::InitQuestionTables();
  }

  void Load(const std::string& content) {
    creaques::LoadQuestions(dir_.Write("creaques.txt", content).c_str());
  }

  // Loads content, which must fail, and returns the failure.
  runtime::RunFailure LoadFailing(const std::string& content) {
    try {
      Load(content);
    } catch (const runtime::RunFailure& failure) {
      return failure;
    }
    // This failure is not fatal: the default RunFailure returned next lets the caller go on to its
    // own checks, and a loop over cases go on to its next case.
    ADD_FAILURE() << "loaded without a failure: " << testing::PrintToString(content);
    return {};
  }

  // Copies the first QuestionCount entries; whatever lies beyond the count is not compared.
  static std::vector<std::string> QuestionRows() {
    return {creaques::Questions.begin(), creaques::Questions.begin() + creaques::QuestionCount};
  }
  static std::vector<OptionRow> OptionRows() {
    std::vector<OptionRow> rows;
    for (int32_t i = 0; i < creaques::OptionCount; ++i) {
      rows.emplace_back(creaques::Options[i].question, creaques::Options[i].text);
    }
    return rows;
  }
  // An effect's option number counts options through the whole file, not within their question.
  static std::vector<EffectRow> EffectRows() {
    std::vector<EffectRow> rows;
    for (int32_t i = 0; i < creaques::EffectCount; ++i) {
      const creaques::Effect& e = creaques::Effects[i];
      rows.emplace_back(e.option, e.stat, e.value);
    }
    return rows;
  }

  TempDir dir_;
};

struct LoadCase {
  const char* what;
  std::string content;
  std::vector<std::string> questions;
  std::vector<OptionRow> options;
  std::vector<EffectRow> effects;
};

// A keyword claims the token after it as its text, so a second ? or - in that place opens nothing,
// and a stat name claims the token after it as its value. A text missing at the end of the file is
// stored as an empty one.
TEST_F(QuestionFileTest, StatementsLandInTheirTables) {
  // In the first case C is the first option of question 1 but option 2 of the file, so its effect
  // is {2, kSpeed, 3}; $10 is hexadecimal and gives 16. The s suffix on the NUL case keeps the
  // bytes after the NUL, where a plain literal would end the string. There the NUL becomes a blank
  // in the text, and 0x1A ends the word before it but not the file, so Z still loads; in the stat
  // file that byte ends the reading.
  const LoadCase cases[] = {
      {"statements in file order",
       "? One : A Cunning 2 Speed -1\r\n- B Cunning $10\r\n? Two : C Speed +3",
       {"One", "Two"},
       {{0, "A"}, {0, "B"}, {1, "C"}},
       {{0, kCunning, 2}, {0, kSpeed, -1}, {1, kCunning, 16}, {2, kSpeed, 3}}},
      {"only the opening quote is removed",
       "? '\"x\"' - \"\" : \"abc\"\"def\"",
       {"\"x\""},
       {{0, ""}, {0, "abc\""}},
       {}},
      {"unquoted and bracketed texts are kept",
       "? Hello : <x> - <a b; c>",
       {"Hello"},
       {{0, "<x>"}, {0, "<a b; c>"}},
       {}},
      {"a keyword takes the next token whatever it is",
       "? : : Yes - ? ? - : Cunning Cunning 4",
       {":", "-"},
       {{0, "Yes"}, {0, "?"}, {1, "Cunning"}},
       {{2, kCunning, 4}}},
      {"stats named like keywords are keywords",
       "? Q : A ? 5 - 6",
       {"Q", "5"},
       {{0, "A"}, {1, "6"}},
       {}},
      {"-Yes is one unrecognised word", "? Q -Yes - No", {"Q"}, {{0, "No"}}, {}},
      {"? against a quoted text is unrecognised, : is not",
       "?\"Q1\" ? Q2 :\"Yes\"",
       {"Q2"},
       {{0, "Yes"}},
       {}},
      {"options before the first question are dropped",
       ": A - B Cunning 1 ? Q : C",
       {"Q"},
       {{0, "C"}},
       {}},
      {"effects before the first option are dropped",
       "Speed 1 ? Q Cunning 3 : A Cunning 4",
       {"Q"},
       {{0, "A"}},
       {{0, kCunning, 4}}},
      {"an effect before a question's first option goes to the previous option",
       "? Q1 : A : B ? Q2 Cunning 5 : C Speed 1",
       {"Q1", "Q2"},
       {{0, "A"}, {0, "B"}, {1, "C"}},
       {{1, kCunning, 5}, {2, kSpeed, 1}}},
      {"an unknown stat name and the word after it are skipped",
       "? Q : A Unknown x1z Strength Cunning 2 cunning 9",
       {"Q"},
       {{0, "A"}},
       {{0, kCunning, 2}}},
      {"a quoted stat name is not recognised",
       "? Q : A \"Cunning\" 3 'Speed' 4",
       {"Q"},
       {{0, "A"}},
       {}},
      {"delimiters and comments between statements are skipped",
       "<intro; with: delimiters> ? Q; : A, Cunning 1; = <note Cunning 7>",
       {"Q"},
       {{0, "A"}},
       {{0, kCunning, 1}}},
      {"a comment word that names a stat starts an effect",
       "? Q : A fast Speed 2 here",
       {"Q"},
       {{0, "A"}},
       {{0, kSpeed, 2}}},
      {"an empty question text", "? \"\" : A", {""}, {{0, "A"}}, {}},
      {"a question mark as the last token", "? Q : A ?  \r\n", {"Q", ""}, {{0, "A"}}, {}},
      {"an option keyword as the last token", "? Q -", {"Q"}, {{0, ""}}, {}},
      {"NUL, 0xFF and Ctrl-Z are ordinary bytes",
       "? \"a\0b\" : \xFF\x1A: Z"s,
       {"a b"},
       {{0, "\xFF"}, {0, "Z"}},
       {}},
      {"an empty file", "", {}, {}, {}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Row numbers start from 0 again, so no case depends on the ones before it.
    creaques::InitQuestionTables();
    Load(c.content);
    EXPECT_EQ(QuestionRows(), c.questions);
    EXPECT_EQ(OptionRows(), c.options);
    EXPECT_EQ(EffectRows(), c.effects);
  }
}

// Full tables drop further entries silently; later options and effects keep attaching to the
// last stored question and option.
TEST_F(QuestionFileTest, FullTablesKeepTheFirstEntries) {
  // q0 to q255 fill the table and q256 to q299 are dropped, so the option after them belongs to
  // question 255, not 299.
  std::string content;
  for (int i = 0; i < 300; ++i) content += "? q" + std::to_string(i) + "\n";
  content += ": late\n";
  Load(content);
  EXPECT_EQ(creaques::QuestionCount, 256);
  EXPECT_EQ(creaques::Questions[255], "q255");
  EXPECT_EQ(OptionRows(), (std::vector<OptionRow>{{255, "late"}}));

  creaques::InitQuestionTables();
  content = "? Q\n";
  // o0 to o1023 are kept and the last six dropped, so the effect that follows o1029 in the file
  // goes to option 1023.
  for (int i = 0; i < 1030; ++i) content += ": o" + std::to_string(i) + "\n";
  content += "Cunning 7\n";
  Load(content);
  EXPECT_EQ(creaques::OptionCount, 1024);
  EXPECT_EQ(creaques::Options[1023].text, "o1023");
  EXPECT_EQ(creaques::Options[1023].question, 0);
  EXPECT_EQ(EffectRows(), (std::vector<EffectRow>{{1023, kCunning, 7}}));

  creaques::InitQuestionTables();
  content = "? Q : A\n";
  // Values 0 to 4095 are kept and the last four dropped. The question and option after them must
  // still load: a full effect table does not stop the reading.
  for (int i = 0; i < 4100; ++i) content += "Speed " + std::to_string(i) + "\n";
  content += "? Next : B\n";
  Load(content);
  EXPECT_EQ(creaques::EffectCount, 4096);
  EXPECT_EQ(EffectRows().back(), (EffectRow{0, kSpeed, 4095}));
  EXPECT_EQ(QuestionRows(), (std::vector<std::string>{"Q", "Next"}));
  EXPECT_EQ(OptionRows(), (std::vector<OptionRow>{{0, "A"}, {1, "B"}}));
}

TEST_F(QuestionFileTest, AnEffectValueThatDoesNotConvertEndsTheRun) {
  // token is the text the message must quote. A quoted value keeps a leading double quote and
  // loses its closing mark, even when the file used apostrophes. An = is skipped between
  // statements but counts as the value here, and a missing value is an empty token. 2147483648 is
  // one above the largest 32-bit signed integer. In the last case no option exists yet, but the
  // value is converted before the effect could be dropped, so 7x still fails.
  const struct {
    const char* what;
    std::string content;
    std::string token;
  } cases[] = {
      {"a quoted value", "? Q : A Cunning \"3\"", "\"3"},
      {"an apostrophe-quoted value", "? Q : A Speed '5'", "\"5"},
      {"= between the stat name and its value", "? Q : A Cunning = 3", "="},
      {"a stat name as the last token", "? Q : A Cunning", ""},
      {"a stat name followed only by blanks", "? Q : A Cunning \r\n\t ", ""},
      {"a value beyond 32 bits", "? Q : A Cunning 2147483648", "2147483648"},
      {"a value the table would drop", "Speed 7x ? Q", "7x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    creaques::InitQuestionTables();
    runtime::RunFailure failure = LoadFailing(c.content);
    EXPECT_EQ(failure.kind, "EConvertError");
    EXPECT_EQ(failure.message, "'" + c.token + "' is not a valid integer value");
    EXPECT_EQ(failure.site, runtime::FailSite::kEffectValue);
  }
}

// The report holds the offending token whole, however long it is.
TEST_F(QuestionFileTest, TheReportHoldsAHugeTokenWhole) {
  // The quote is not closed in the file, so the token runs to the end of it: 100000 characters,
  // counting the quote mark.
  const std::string token = "\"" + std::string(99999, 'v');
  runtime::RunFailure failure = LoadFailing("? Q : A Cunning " + token);
  const std::string message = "'" + token + "' is not a valid integer value";
  EXPECT_EQ(failure.message, message);
  // The report has a lone line feed before the message, and a full stop and CR LF after it. The
  // module name is the one passed in.
  EXPECT_EQ(runtime::FailureReport(failure, "createst"),
            "Exception EConvertError in module createst at 00405E9A.\n" + message + ".\r\n");
}

TEST_F(QuestionFileTest, AFileThatCannotBeOpenedEndsTheRun) {
  // Both failures share kind and site, so only the message tells them apart. This test writes
  // nothing, which keeps missing.txt missing, and the directory's own path serves as the folder.
  const struct {
    const char* what;
    std::string path;
    const char* message;
  } cases[] = {
      {"a missing file", dir_.File("missing.txt"), "File not found"},
      {"a folder in its place", dir_.path(), "File access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Called directly, since Load would first write a file to read.
      creaques::LoadQuestions(c.path.c_str());
      ADD_FAILURE() << "loaded";
    } catch (const runtime::RunFailure& failure) {
      EXPECT_EQ(failure.kind, "EInOutError");
      EXPECT_EQ(failure.message, c.message);
      EXPECT_EQ(failure.site, runtime::FailSite::kOpenFile);
    }
  }
}

}  // namespace

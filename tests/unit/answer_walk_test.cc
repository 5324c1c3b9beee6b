// The answer walk: the cursors that hand out questions and options, and the application of the
// chosen options' effects to the user's totals and group maxima.
#include "questionnaire/answer_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "profiles/matching.h"
#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"

namespace {

using creast_u::NoValue;

// Stats A and B share group 0; C is alone in group 1.
constexpr int32_t kA = 0, kB = 1, kC = 2;

void ResetTables() {
  creast_u::InitCreatureTables();
  ASSERT_EQ(creast_u::FindOrAddStat("A", "G0"), kA);
  ASSERT_EQ(creast_u::FindOrAddStat("B", "G0"), kB);
  ASSERT_EQ(creast_u::FindOrAddStat("C", "G1"), kC);
  creaques::InitQuestionTables();
}

using QuestionPlan = std::pair<std::string, std::vector<std::string>>;  // text, option texts

void AddQuestions(const std::vector<QuestionPlan>& questions) {
  for (const QuestionPlan& q : questions) {
    creaques::AddQuestion(q.first);
    for (const std::string& o : q.second) creaques::AddOption(o);
  }
}

// Walks the questionnaire as the interview does, two questions past the end: "? TEXT" for each
// question handed out, then "TEXT@INDEX" for every option call up to the first empty text
// (INDEX is -1 when the call left it alone).
std::vector<std::string> Walk() {
  std::vector<std::string> transcript;
  for (int32_t q = 0; q < creaques::QuestionCount + 2; ++q) {
    transcript.push_back("? " + std::string(creaques::NextQuestion()));
    for (;;) {
      int32_t index = -1;
      std::string text(creaques::NextOption(index));
      transcript.push_back(text + "@" + std::to_string(index));
      if (text.empty()) break;
    }
  }
  return transcript;
}

TEST(AnswerWalkTest, HandsOutQuestionsAndOptionsInFileOrder) {
  const struct {
    const char* what;
    std::vector<QuestionPlan> questions;
    std::vector<std::string> transcript;
  } cases[] = {
      {"no questions", {}, {"? ", "@-1", "? ", "@-1"}},
      {"questions with and without options, and an empty question text",
       {{"Q0", {"a", "b"}}, {"Q1", {}}, {"", {}}, {"Q3", {"c"}}},
       {"? Q0", "a@0", "b@1", "@-1", "? Q1", "@-1", "? ", "@-1", "? Q3", "c@2", "@-1", "? ", "@-1",
        "? ", "@-1"}},
      // The empty option is handed out and ends its listing; the option after it stays under
      // the cursor and matches no later question.
      {"an empty option text inside a question",
       {{"Q0", {"a", "", "b"}}, {"Q1", {"c"}}, {"Q2", {"d"}}},
       {"? Q0", "a@0", "@1", "? Q1", "@-1", "? Q2", "@-1", "? ", "@-1", "? ", "@-1"}},
      {"an empty option text at the end of a question",
       {{"Q0", {"a", ""}}, {"Q1", {"c"}}},
       {"? Q0", "a@0", "@1", "? Q1", "c@2", "@-1", "? ", "@-1", "? ", "@-1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTables();
    AddQuestions(c.questions);
    creaques::ResetAnswers();
    EXPECT_EQ(Walk(), c.transcript);
  }
}

TEST(AnswerWalkTest, ResetAnswersRewindsAndClearsEverySelection) {
  ResetTables();
  AddQuestions({{"Q0", {"a", "b"}}, {"Q1", {"c"}}});
  for (int32_t i = 0; i < creaques::OptionCount; ++i) creaques::Options[i].selected = 7;
  creaques::ResetAnswers();
  for (int32_t i = 0; i < creaques::OptionCount; ++i) EXPECT_EQ(creaques::Options[i].selected, 0);

  const std::vector<std::string> first = Walk();
  creaques::SelectOption(1);
  EXPECT_EQ(creaques::Options[1].selected, 1);
  EXPECT_EQ(creaques::Options[0].selected, 0);
  creaques::ResetAnswers();
  EXPECT_EQ(creaques::Options[1].selected, 0);
  EXPECT_EQ(Walk(), first);
}

struct OptionPlan {
  bool selected;
  std::vector<std::pair<int32_t, int32_t>> effects;  // stat, value
};

TEST(AnswerWalkTest, ApplySelectionsAddsTheChosenEffectsInFileOrder) {
  const struct {
    const char* what;
    std::vector<OptionPlan> options;  // all of one question
    std::vector<int32_t> values;      // UserValues of A, B, C
    std::vector<int32_t> group_max;   // UserGroupMax of both groups
  } cases[] = {
      {"no options", {}, {NoValue, NoValue, NoValue}, {1, 1}},
      {"nothing selected",
       {{false, {{kA, 3}, {kC, 2}}}, {false, {{kB, 1}}}},
       {NoValue, NoValue, NoValue},
       {1, 1}},
      {"unselected effects between selected ones are ignored",
       {{true, {{kA, 3}}}, {false, {{kA, 100}, {kC, 7}}}, {true, {{kA, 2}, {kB, -4}}}},
       {5, -4, NoValue},
       {5, 1}},
      {"+5 then -5 leaves the total at 0 and the group maximum at 5",
       {{true, {{kA, 5}, {kA, -5}}}},
       {0, NoValue, NoValue},
       {5, 1}},
      {"the group maximum is the largest absolute running total of the group",
       {{true, {{kA, -6}, {kA, 4}}}, {true, {{kB, 3}}}},
       {-2, 3, NoValue},
       {6, 1}},
      {"a touched stat starts from 0; small totals leave the maximum at 1",
       {{true, {{kA, 1}, {kC, 0}}}},
       {1, NoValue, 0},
       {1, 1}},
      {"a total landing on 32000 stays there",
       {{true, {{kA, 31999}, {kA, 1}}}},
       {NoValue, NoValue, NoValue},
       {32000, 1}},
      {"a total of 32000 restarts from 0 on the next effect",
       {{true, {{kA, 31990}, {kA, 10}}}, {true, {{kA, -3}}}},
       {-3, NoValue, NoValue},
       {32000, 1}},
      {"an effect of 32000 after others is added",
       {{true, {{kA, 5}, {kA, 32000}}}},
       {32005, NoValue, NoValue},
       {32005, 1}},
      {"totals wrap around",
       {{true, {{kA, 2147483647}, {kA, 1}}}},
       {INT32_MIN, NoValue, NoValue},
       {2147483647, 1}},
      {"-2147483648 never raises the group maximum",
       {{true, {{kC, INT32_MIN}}}},
       {NoValue, NoValue, INT32_MIN},
       {1, 1}},
      {"-2147483648 minus 1 wraps to the top",
       {{true, {{kC, INT32_MIN}, {kC, -1}}}},
       {NoValue, NoValue, 2147483647},
       {1, 2147483647}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetTables();
    creaques::AddQuestion("Q");
    for (const OptionPlan& o : c.options) {
      creaques::AddOption("o");
      for (auto [stat, value] : o.effects) creaques::AddEffect(stat, value);
    }
    creaques::ResetAnswers();
    for (int32_t i = 0; i < creaques::OptionCount; ++i) {
      if (c.options[i].selected) creaques::SelectOption(i);
    }
    creaques::ApplySelections();
    EXPECT_EQ(std::vector<int32_t>(creast_u::UserValues.begin(), creast_u::UserValues.begin() + 3),
              c.values);
    EXPECT_EQ(
        std::vector<int32_t>(creast_u::UserGroupMax.begin(), creast_u::UserGroupMax.begin() + 2),
        c.group_max);
  }
}

// A user total left on 32000 is skipped by matching like a stat the user never touched.
TEST(AnswerWalkTest, ATotalLeftOn32000CountsAsAbsent) {
  for (int32_t last : {0, 1}) {
    ResetTables();
    creast_u::AddCreatureStat("Fox", "G0", "A", 5);
    creaques::AddQuestion("Q");
    creaques::AddOption("o");
    creaques::AddEffect(kA, 31999);
    creaques::AddEffect(kA, last);
    creaques::ResetAnswers();
    creaques::SelectOption(0);
    creaques::ApplySelections();
    // 31999 is level 5 against the user's own maximum, as the fox's 5 is: a full match.
    EXPECT_EQ(creast_u::CreatureScore(0), last == 0 ? 5 : 0) << "last effect " << last;
  }
}

}  // namespace

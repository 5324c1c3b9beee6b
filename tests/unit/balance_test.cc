// The outcome-balance report on pairs whose counts are worked out by hand.
#include "checker/balance.h"

#include <gtest/gtest.h>

#include <string>

#include "checker/check.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::TempDir;

// Two questions, 2 x 3 = 6 sheets. Every creature's group maximum is 5, so each creature level
// is 5, and the user's level on a stat is 5 when it holds the larger total and 2 when it holds
// 1 against 2 (5 * 1 / 2). Sheet by sheet (user totals; scores of Cat, Dog, Fox):
//   11  Calm 3          5 0 5  Cat, then Fox (an equal score never displaces the best)
//   12  Calm 2, Bold 1  5 2 7  Fox, then Cat
//   13  Calm 2          5 0 5  Cat, then Fox
//   21  Bold 2, Calm 1  2 5 7  Fox, then Dog
//   22  Bold 3          0 5 5  Dog, then Fox
//   23  Bold 2          0 5 5  Dog, then Fox
const char kStats[] =
    "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nFox Mood Calm 5\r\nFox Mood Bold 5\r\n";
const char kQuestions[] =
    "? \"Q1\"\r\n: \"A\" Calm 2\r\n: \"B\" Bold 2\r\n"
    "? \"Q2\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n: \"C\"\r\n";

checker::BalanceReport Measure(const std::string& stats, const std::string& questions,
                               uint64_t limit) {
  TempDir dir;
  dir.Write("creastat.txt", stats);
  dir.Write("creaques.txt", questions);
  checker::CheckResult result = checker::CheckDataFiles(dir.path());
  EXPECT_TRUE(result.loaded);
  EXPECT_TRUE(result.diagnostics.empty());
  return checker::MeasureBalance(limit);
}

TEST(BalanceTest, CountsEverySheetWhenThereAreFewEnough) {
  checker::BalanceReport report = Measure(kStats, kQuestions, 6);
  EXPECT_EQ(checker::FormatBalance(report),
            "Outcome balance over all 6 answer sheets\n"
            "\n"
            "creature    dominant   secondary\n"
            "Cat       2   33.33%  1   16.67%\n"
            "Dog       2   33.33%  1   16.67%\n"
            "Fox       2   33.33%  4   66.67%\n"
            "no dominant creature on 0 sheets (0.00%)\n"
            "\n"
            "A sheet that makes each creature dominant, as the keys typed:\n"
            "Cat       11\n"
            "Dog       22\n"
            "Fox       12\n");
}

TEST(BalanceTest, SaysWhenNoSheetMakesACreatureDominant) {
  // Lynx has Cat's profile but comes later, so it never displaces Cat, nor Fox as runner-up.
  checker::BalanceReport report =
      Measure(std::string(kStats) + "Lynx Mood Calm 5\r\n", kQuestions, 1000);
  EXPECT_EQ(checker::FormatBalance(report),
            "Outcome balance over all 6 answer sheets\n"
            "\n"
            "creature    dominant   secondary\n"
            "Cat       2   33.33%  1   16.67%\n"
            "Dog       2   33.33%  1   16.67%\n"
            "Fox       2   33.33%  4   66.67%\n"
            "Lynx      0    0.00%  0    0.00%\n"
            "no dominant creature on 0 sheets (0.00%)\n"
            "\n"
            "A sheet that makes each creature dominant, as the keys typed:\n"
            "Cat       11\n"
            "Dog       22\n"
            "Fox       12\n"
            "Lynx      none: no answer sheet makes it dominant\n");
}

TEST(BalanceTest, CountsSheetsWithoutADominantCreature) {
  // Choosing C twice leaves the user with no total at all: nobody scores.
  checker::BalanceReport report = Measure(
      kStats, "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"C\"\r\n? \"Q2\"\r\n: \"C\"\r\n: \"B\" Bold 1\r\n",
      100);
  EXPECT_TRUE(report.exhaustive);
  EXPECT_EQ(report.sheets, 4u);
  EXPECT_EQ(report.no_dominant, 1u);
  EXPECT_EQ(report.example[0], "11");  // Cat
  EXPECT_EQ(report.example[1], "22");  // Dog
  EXPECT_EQ(report.example[2], "12");  // Fox
}

TEST(BalanceTest, TakesRandomSheetsWhenThereAreTooMany) {
  checker::BalanceReport report = Measure(kStats, kQuestions, 5);
  EXPECT_FALSE(report.exhaustive);
  EXPECT_EQ(report.sheets, 5u);
  EXPECT_EQ(report.seed, checker::kBalanceSeed);
  EXPECT_EQ(checker::FormatBalance(report).substr(0, 74),
            "Outcome balance over 5 random answer sheets (seed 1) of about 6 possible\n\n");
}

TEST(BalanceTest, RandomSheetsChooseEveryOptionAlikeAndAreTheSameEachTime) {
  // Only the first question counts; its three options each make one creature dominant. Twelve
  // questions of three options make 531441 sheets, more than the 30000 played.
  std::string questions = "? \"Q0\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n: \"C\" Shy 1\r\n";
  for (int q = 1; q < 12; ++q) questions += "? \"Q\"\r\n: \"x\"\r\n: \"y\"\r\n: \"z\"\r\n";
  const std::string stats = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nEel Mood Shy 5\r\n";
  checker::BalanceReport report = Measure(stats, questions, 30000);
  EXPECT_FALSE(report.exhaustive);
  EXPECT_DOUBLE_EQ(report.possible, 531441);
  for (int c = 0; c < 3; ++c) {
    // 10000 expected; the standard deviation is 82.
    EXPECT_NEAR(static_cast<double>(report.dominant[c]), 10000, 500) << c;
    EXPECT_EQ(report.secondary[c], 0u);
    ASSERT_TRUE(report.example[c]);
    EXPECT_EQ(report.example[c]->size(), 12u);
    EXPECT_EQ((*report.example[c])[0], '1' + c);
  }
  checker::BalanceReport again = Measure(stats, questions, 30000);
  EXPECT_EQ(again.dominant, report.dominant);
  EXPECT_EQ(again.example, report.example);
}

}  // namespace

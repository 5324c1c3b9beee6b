// creacheck --explain in process: the why on small hand-worked data, how the keys are shared
// out and how the run ends, and the explanation's figures against createst's own verdict on many
// sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/analysis/explanation.h"
#include "checker/checks/check.h"
#include "checker/report/explanation_text.h"
#include "profiles/creast_u.h"
#include "runtime/wrap32.h"
#include "tests/support/answer_sheets.h"
#include "tests/support/check_texts.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using checker::Explanation;
using checker::SheetEnd;

// Texts are compared in UTF-8, so that createst's Russian lines read as themselves here.
constexpr checker::Charset kUtf8 = checker::Charset::kUtf8;

// The loaded data is shared state: CheckTexts fills the tables, and ExplainSheet, which is given
// nothing but keys, plays them on whatever was loaded last. Loading must therefore come first.
class ExplainTest : public ::testing::Test {
 protected:
  // Loads the data files, which must load, and plays the keys on them.
  Explanation Explain(const char* stats, const char* questions, std::string_view keys) {
    // EXPECT rather than ASSERT, since gtest's fatal assertions can be used only in functions that
    // return void.
    EXPECT_TRUE(testing_support::CheckTexts(stats, questions).loaded);
    return checker::ExplainSheet(keys);
  }

  std::string Text(const char* stats, const char* questions, std::string_view keys) {
    return checker::FormatExplanation(Explain(stats, questions, keys), kUtf8);
  }

  // The text from its line starting with first on.
  static std::string From(const std::string& text, std::string_view first) {
    // The line feed put before first ties the match to the start of a line, so the text's very
    // first line is never found. A missing line yields a message that shows up in the failed
    // comparison.
    std::size_t at = text.find("\n" + std::string(first));
    return at == std::string::npos ? "(no line '" + std::string(first) + "')" : text.substr(at + 1);
  }
};

// Three creatures scoring 10, 4 and -5; a question without options, keys that choose nothing,
// the key of the pause and keys never read.
const char kThreeStats[] =
    "Cat G Calm 5\nCat G Bold 5\nDog G Calm 5\nDog G Bold -1\nOwl G Bold -2\n";
// Key '1' on the first question brings Calm and Bold to 2 each; the group's largest running total
// is then 2, so both levels are 2*5/2 = 5. The options of the last question move no stat, so its
// answer leaves the scores alone.
const char kThreeQuestions[] =
    "? \"Mood?\"\n: \"Calm and bold\" Calm 2 Bold 2\n: \"Neither\" Calm -1\n"
    "? \"Weather\"\n"
    "? \"Tea?\"\n: \"Yes\"\n: \"No\"\n";

// With both levels at 5, Cat gets 5 + 5 = 10 and Dog 5 + (5 - |-1 - 5|) = 4. Owl's largest |value|
// is 2, so its -2 scales to -5 and gives 5 - 10 = -5. Owl is left out of the total of 14 but still
// counts among the three creatures whose share is taken off: 14 - 4*3 = 2, and 14*100/2 = 700%.
TEST_F(ExplainTest, AccuracyOverAHundredWithACreatureBelowZero) {
  EXPECT_EQ(
      Text(kThreeStats, kThreeQuestions, "x1032zyy"),
      "Answer sheet 'x1032zyy', as createst reads it:\n"
      "  #1  1 of 2  \"Calm and bold\", after 'x', which chooses nothing\n"
      "  #2  no options: shown and passed without a key\n"
      "  #3  2 of 2  \"No\", after '0' '3', which choose nothing\n"
      "\"Press any key...\" reads 'z'.\n"
      "Never read: 'y' 'y'.\n"
      "\n"
      "What createst prints after the last question:\n"
      "Результаты обследования:\r\n"
      "Точность идентификации: 700%\r\n"
      "Доминирующий генотип: Cat - 100%\r\n"
      "Вторичный генотип: Dog - 0%\r\n"
      "Рекомендация: лечиться, и только лечиться!\r\n"
      "Press any key...\r\n"
      "Total Cat score: 10\r\n"
      "Total Dog score: 4\r\n"
      "Total Owl score: -5\r\n"
      "\n"
      "The user's totals after the chosen answers, and their levels u = total*5/max (0 for a\n"
      "total of 0 or less); max is the largest |running total| in the stat's group, at least "
      "1:\n"
      "  group  max  stat  total  u\n"
      "  G        2  Calm      2  5\n"
      "              Bold      2  5\n"
      "\n"
      "Every creature's score: the sum, over the stats on which both have a value, of\n"
      "5 - |k - u|, where k = value*5/max is the creature's level (max: its largest |value| "
      "in\n"
      "the stat's group, at least 1):\n"
      "  Cat  10  dominant\n"
      "  Dog   4  secondary, the lowest above 0\n"
      "  Owl  -5  at 0 or below\n"
      "\n"
      "Cat, dominant, 10:\n"
      "  stat  value  max   k  u  5 - |k - u|\n"
      "  Calm      5    5   5  5            5\n"
      "  Bold      5    5   5  5            5\n"
      "  sum                               10\n"
      "\n"
      "Dog, secondary, 4:\n"
      "  stat  value  max   k  u  5 - |k - u|\n"
      "  Calm      5    5   5  5            5\n"
      "  Bold     -1    5  -1  5           -1\n"
      "  sum                                4\n"
      "\n"
      "Percentages: what each of the two top scores has above the lowest score above 0, in\n"
      "percent of what both have above it:\n"
      "  lowest     4 (Dog)\n"
      "  divisor    10 + 4 - 2*4 = 6\n"
      "  Cat        (10 - 4)*100/6 = 100%\n"
      "  Dog        (4 - 4)*100/6 = 0%\n"
      "Accuracy: the sum of the two top scores in percent of the total of the scores above 0\n"
      "less the lowest score once for every creature in the table:\n"
      "  total      14, the sum of the 2 scores above 0\n"
      "  divisor    14 - 4*3 = 2\n"
      "             = 6 (what the scores above 0 have over 4)\n"
      "             - 4*1 (one 4 for each creature at 0 or below: Owl -5)\n"
      "  accuracy   (10 + 4)*100/2 = 700%\n"
      "Over 100%: the two top scores count whole, the divisor only what the scores have "
      "above\n"
      "the lowest, less the lowest for each creature at 0 or below.\n"
      "Divisions truncate toward zero.\n");
}

// One answer gives Calm a total of 1 with a maximum of 1, hence level 5. Cat scores 5 and Dog 5 -
// |-5 - 5| = -5, so Cat is at once the dominant creature and the lowest above 0. Its share is (5 -
// 5)*100/-5 = 0%, and the accuracy is 5*100/-5 = -100%.
TEST_F(ExplainTest, MinusAHundredWithTheDominantAtZero) {
  std::string text = Text("Cat Mood Calm 5\nDog Mood Calm -5\n", "? \"Q\"\n: \"A\" Calm 1\n", "1");
  EXPECT_EQ(
      From(text, "Percentages"),
      "Percentages: what each of the two top scores has above the lowest score above 0, in\n"
      "percent of what both have above it:\n"
      "  lowest     5 (Cat)\n"
      "  secondary  none: no other creature scores above 0, so its score counts as 0\n"
      "  divisor    5 + 0 - 2*5 = -5\n"
      "  Cat        (5 - 5)*100/-5 = 0%\n"
      "Accuracy: the sum of the two top scores in percent of the total of the scores above 0\n"
      "less the lowest score once for every creature in the table:\n"
      "  total      5, the only score above 0\n"
      "  divisor    5 - 5*2 = -5\n"
      "             = 0 (what the scores above 0 have over 5)\n"
      "             - 5*1 (one 5 for each creature at 0 or below: Dog -5)\n"
      "  accuracy   (5 + 0)*100/-5 = -100%\n"
      "Below 0: the creatures at 0 or below take more off the divisor than the scores above 0\n"
      "have over the lowest.\n"
      "Divisions truncate toward zero.\n");
  // The explanation also carries createst's own verdict lines, which must show the same two
  // figures as the formulas above.
  EXPECT_NE(text.find("Точность идентификации: -100%\r\nДоминирующий генотип: Cat - 0%\r\n"),
            std::string::npos);
}

TEST_F(ExplainTest, ZeroDivisorsAndTies) {
  // Every creature scores 5, which is also the lowest: each percentage and the accuracy divide
  // by 0, and the ties go to the creatures listed first.
  std::string text =
      Text("Cat Mood Calm 5\nDog Mood Calm 5\nOwl Mood Calm 5\n", "? \"Q\"\n: \"A\" Calm 1\n", "1");
  // The first line that starts with "  Cat" is in the table of scores, so the comparison covers
  // all from there to the end.
  EXPECT_EQ(
      From(text, "  Cat"),
      "  Cat  5  dominant, the lowest above 0\n"
      "  Dog  5  secondary\n"
      "  Owl  5  ties with Cat, which is listed first\n"
      "\n"
      "Cat, dominant, 5:\n"
      "  stat  value  max   k  u  5 - |k - u|\n"
      "  Calm      5    5   5  5            5\n"
      "  sum                                5\n"
      "\n"
      "Dog, secondary, 5:\n"
      "  stat  value  max   k  u  5 - |k - u|\n"
      "  Calm      5    5   5  5            5\n"
      "  sum                                5\n"
      "\n"
      "Percentages: what each of the two top scores has above the lowest score above 0, in\n"
      "percent of what both have above it:\n"
      "  lowest     5 (Cat)\n"
      "  divisor    5 + 5 - 2*5 = 0, so createst gives each 50%\n"
      "  Cat        50%\n"
      "  Dog        50%\n"
      "Accuracy: the sum of the two top scores in percent of the total of the scores above 0\n"
      "less the lowest score once for every creature in the table:\n"
      "  total      15, the sum of the 3 scores above 0\n"
      "  divisor    15 - 5*3 = 0\n"
      "             = 0 (what the scores above 0 have over 5)\n"
      "             - 5*0 (one 5 for each creature at 0 or below: none)\n"
      "  accuracy   the divisor is 0, so createst shows 0%\n"
      "Divisions truncate toward zero.\n");
  // createst's own lines must agree that a zero divisor means 50% for each of the two creatures
  // but 0% for the accuracy.
  EXPECT_NE(text.find("Точность идентификации: 0%\r\nДоминирующий генотип: Cat - 50%\r\n"
                      "Вторичный генотип: Dog - 50%\r\n"),
            std::string::npos);
}

// The worked example of profiles/matching.h: the terms 5 and -5 cancel, and a score of 0 leaves
// createst without a verdict.
TEST_F(ExplainTest, NoCreatureAboveZero) {
  // The two stats are in different groups, so each total is measured against its own maximum:
  // 4*5/4 and 3*5/3 both give level 5. The value -2 is likewise the largest in its group and
  // scales to -5, as far from the user as a level can be here.
  std::string text = Text("X G A 5\nX H B -2\n", "? \"Q\"\n: \"o\" A 4 B 3\n", "1");
  EXPECT_EQ(From(text, "  group"),
            "  group  max  stat  total  u\n"
            "  G        4  A         4  5\n"
            "  H        3  B         3  5\n"
            "\n"
            "Every creature's score: the sum, over the stats on which both have a value, of\n"
            "5 - |k - u|, where k = value*5/max is the creature's level (max: its largest |value| "
            "in\n"
            "the stat's group, at least 1):\n"
            "  X  0  at 0 or below\n"
            "\n"
            "No creature scores above 0, so createst names none and shows no accuracy.\n"
            "\n"
            "X, the highest score, 0:\n"
            "  stat  value  max   k  u  5 - |k - u|\n"
            "  A         5    5   5  5            5\n"
            "  B        -2    2  -5  5           -5\n"
            "  sum                                0\n");
  // Without a score above 0, createst prints this line in place of a genotype.
  EXPECT_NE(text.find("Наука совершенно затрудняется... ?:(\r\n"), std::string::npos);
}

// Two scores made positive by wrap-around, both above 32000, where the search for the lowest
// starts: it stays 32000, and the products of the verdict wrap as well.
TEST_F(ExplainTest, WrappingArithmeticIsMarked) {
  // Negating -2147483648 wraps to itself, so it never counts as a larger |value| and H keeps the
  // maximum of 1. Its term 5 - |k - 0| wraps to -2147483643. For A the terms -5 and -1 then carry
  // the sum past the lower bound to 2147483647; for B, -5 and -2 give 2147483646. Top is in no
  // answer, but its value 5 sets the maximum of group G, so S1 and S2 keep their values as levels.
  // "H 0" matters too: it gives H a total, without which H would not be counted.
  std::string text = Text(
      "A W H -2147483648\nA G Top 5\nA G S1 -5\nA G S2 -1\n"
      "B W H -2147483648\nB G Top 5\nB G S1 -5\nB G S2 -2\n",
      "? \"Q\"\n: \"o\" H 0 S1 5 S2 5\n", "1");
  // The sum of the two scores wraps to -3, and -3 - 64000 = -64003. The numerators wrap to
  // -3200100 and -3200200, which straddle 50 times the divisor: truncation gives 49% for A and 50%
  // for B, so the dominant creature has the smaller share.
  EXPECT_EQ(
      From(text, "A, dominant"),
      "A, dominant, 2147483647:\n"
      "  stat        value  max            k  u  5 - |k - u|\n"
      "  H     -2147483648    1  -2147483648  0  -2147483643  (wraps around in 32 bits)\n"
      "  S1             -5    5           -5  5           -5\n"
      "  S2             -1    5           -1  5           -1\n"
      "  sum                                      2147483647  (wraps around in 32 bits)\n"
      "  not counted, the user has no total: Top\n"
      "\n"
      "B, secondary, 2147483646:\n"
      "  stat        value  max            k  u  5 - |k - u|\n"
      "  H     -2147483648    1  -2147483648  0  -2147483643  (wraps around in 32 bits)\n"
      "  S1             -5    5           -5  5           -5\n"
      "  S2             -2    5           -2  5           -2\n"
      "  sum                                      2147483646  (wraps around in 32 bits)\n"
      "  not counted, the user has no total: Top\n"
      "\n"
      "Percentages: what each of the two top scores has above the lowest score above 0, in\n"
      "percent of what both have above it:\n"
      "  lowest     32000, where its search starts: no score above 0 is lower\n"
      "  divisor    2147483647 + 2147483646 - 2*32000 = -64003  (wraps around in 32 bits)\n"
      "  A          (2147483647 - 32000)*100/-64003 = 49%  (wraps around in 32 bits)\n"
      "  B          (2147483646 - 32000)*100/-64003 = 50%  (wraps around in 32 bits)\n"
      "Accuracy: the sum of the two top scores in percent of the total of the scores above 0\n"
      "less the lowest score once for every creature in the table:\n"
      "  total      -3, the sum of the 2 scores above 0  (wraps around in 32 bits)\n"
      "  divisor    -3 - 32000*2 = -64003\n"
      "             = -64003 (what the scores above 0 have over 32000)\n"
      "             - 32000*0 (one 32000 for each creature at 0 or below: none)\n"
      "  accuracy   (2147483647 + 2147483646)*100/-64003 = 0%  (wraps around in 32 bits)\n"
      "Divisions truncate toward zero.\n");
}

// A total that reaches exactly 32000 reads as none; a stat no chosen answer moves has none.
TEST_F(ExplainTest, TotalsThatReadAsNone) {
  // Calm's two steps of 16000 add up to 32000, which stands for no total, yet the running total
  // still raises the group's maximum. Bold's level therefore becomes 1*5/32000 = 0, and Cat's only
  // term is 5 - |5 - 0| = 0. Wit is moved by the option not chosen.
  std::string text = Text("Cat G Calm 5\nCat G Bold 5\nCat G Wit 5\n",
                          "? \"Q\"\n: \"A\" Calm 16000 Calm 16000 Bold 1\n: \"B\" Wit 1\n", "1");
  EXPECT_EQ(From(text, "  group"),
            "  group    max  stat  total  u\n"
            "  G      32000  Calm   none     its total is 32000, which means none\n"
            "                Bold      1  0\n"
            "                Wit    none     no chosen answer moves it\n"
            "\n"
            "Every creature's score: the sum, over the stats on which both have a value, of\n"
            "5 - |k - u|, where k = value*5/max is the creature's level (max: its largest |value| "
            "in\n"
            "the stat's group, at least 1):\n"
            "  Cat  0  at 0 or below\n"
            "\n"
            "No creature scores above 0, so createst names none and shows no accuracy.\n"
            "\n"
            "Cat, the highest score, 0:\n"
            "  stat  value  max   k  u  5 - |k - u|\n"
            "  Bold      5    5   5  0            0\n"
            "  sum                                0\n"
            "  not counted, the user has no total: Calm, Wit\n");
}

// How the keys end the run, with what each question read.
TEST_F(ExplainTest, WhereTheKeysEndTheRun) {
  // ended_at counts questions from 1 and includes those without options: in the second case
  // question 2 takes no key, so the run ends at 3.
  struct Case {
    const char* keys;
    SheetEnd end;
    int32_t ended_at;
    const char* text;
  };
  // Where a digit follows an escape such as \x1b, the literal is split, since a hexadecimal escape
  // takes in every hex digit after it. Escape and Ctrl-Z both stop the reading of keys, but they
  // give different ends, and the keys after them are listed as never read.
  const Case cases[] = {
      {"", SheetEnd::kInputEnded, 1,
       "Answer sheet '', as createst reads it:\n"
       "  #1  the keys run out, and with them the run\n"
       "The run ends at question #1: createst prints no verdict and no totals.\n"},
      {"1x9", SheetEnd::kInputEnded, 3,
       "Answer sheet '1x9', as createst reads it:\n"
       "  #1  1 of 2  \"Calm and bold\"\n"
       "  #2  no options: shown and passed without a key\n"
       "  #3  the keys run out, and with them the run, after 'x' '9', which choose nothing\n"
       "The run ends at question #3: createst prints no verdict and no totals.\n"},
      {"0\x1b"
       "12",
       SheetEnd::kEscape, 1,
       "Answer sheet '0\\x1b12', as createst reads it:\n"
       "  #1  Escape ends the run, after '0', which chooses nothing\n"
       "The run ends at question #1: createst prints no verdict and no totals.\n"
       "Never read: '1' '2'.\n"},
      {"2 \x1a"
       "1",
       SheetEnd::kInputEnded, 3,
       "Answer sheet '2 \\x1a1', as createst reads it:\n"
       "  #1  2 of 2  \"Neither\"\n"
       "  #2  no options: shown and passed without a key\n"
       "  #3  Ctrl-Z ends the input, and with it the run, after ' ', which chooses nothing\n"
       "The run ends at question #3: createst prints no verdict and no totals.\n"
       "Never read: '1'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Explanation e = Explain(kThreeStats, kThreeQuestions, c.keys);
    EXPECT_EQ(e.end, c.end);
    EXPECT_EQ(e.ended_at, c.ended_at);
    // A run that ends early has no verdict to show, so the captured screens must be empty and not
    // left from another sheet.
    EXPECT_EQ(e.verdict_screens, "");
    EXPECT_EQ(checker::FormatExplanation(e, kUtf8), c.text);
  }

  // Keys that run out with the last answer leave the pause to read the end of the input.
  Explanation e = Explain(kThreeStats, kThreeQuestions, "22");
  // The two keys answer questions 1 and 3, as question 2 needs none. The verdict is already
  // reached then, so the end of the keys at the pause does not turn the run into one that ended
  // early.
  EXPECT_EQ(e.end, SheetEnd::kVerdict);
  EXPECT_FALSE(e.pause_read_key);
  EXPECT_NE(checker::FormatExplanation(e, kUtf8).find(
                "\"Press any key...\" reads the end of the keys, and createst goes on.\n\n"),
            std::string::npos);
}

// Keys past '9' choose the tenth option and on, as in createst.
TEST_F(ExplainTest, KeysPastNine) {
  // A key chooses the option at its distance from '1'. '=' is 12 past '1' and would be the
  // thirteenth of twelve options, so it chooses nothing; ';' is 10 past it and takes the eleventh,
  // "O10", which adds 10 to Calm.
  std::string questions = "? \"Many\"\n";
  for (int o = 0; o < 12; ++o)
    questions += ": \"O" + std::to_string(o) + "\" Calm " + std::to_string(o) + "\n";
  Explanation e = Explain("Cat G Calm 5\n", questions.c_str(), "=;");
  ASSERT_EQ(e.questions.size(), 1u);
  // Rejected keys are kept with the key that chose, in the order read.
  EXPECT_EQ(e.questions[0].keys, "=;");
  EXPECT_EQ(e.questions[0].chosen, 10);
  EXPECT_EQ(e.questions[0].chosen_text, "O10");
  EXPECT_EQ(e.stats[0].total, 10);
}

// The figures the explanation prints are those createst computes and shows, on many sheets of
// the sample data and of data whose values wrap, each of which reaches the verdict; and a sheet
// explained after others, some of which end the run early, comes out as it does alone, since
// each starts from a fresh user as createst does.
// Long names, counts of two digits and long lists keep the layout: the formulas' labels widen
// for a name, the answers' texts line up, a long list of stats goes on over lines.
TEST_F(ExplainTest, LongNamesAndCountsKeepTheColumns) {
  // Both creatures have the largest value of their own on Calm, so each is at level 5 and scores
  // 5. That makes the divisor 0 and each share 50%, with the creature listed first, the one with
  // the long name, dominant.
  std::string stats = "National-Bolshevism G Calm 5\nCat G Calm 1\n";
  // No answer moves these stats, so all forty land in Cat's list of stats not counted, which is
  // too long for one line.
  for (int s = 0; s < 40; ++s) stats += "Cat H Stat-number-" + std::to_string(s) + " 1\n";
  std::string questions = "? \"Q1\"\n";
  for (int o = 1; o <= 11; ++o) questions += ": \"O" + std::to_string(o) + "\" Calm 1\n";
  questions += "? \"Q2\"\n: \"A\" Calm 1\n: \"B\" Calm 2\n";
  // ';' picks the eleventh option of the first question; the space chooses nothing on the second,
  // and '1' answers it.
  const std::string text = Text(stats.c_str(), questions.c_str(), "; 1");
  // "of 2" is padded to the width of "of 11", so that the quoted answers start in the same column.
  EXPECT_NE(text.find("  #1  ; of 11  \"O11\"\n  #2  1 of 2   \"A\""), std::string::npos) << text;
  EXPECT_NE(text.find("'; 1'"), std::string::npos) << text;  // a space in the keys as a space
  EXPECT_NE(text.find("\n  National-Bolshevism 50%\n"), std::string::npos) << text;
  const std::string list = From(text, "  not counted, the user has no total");
  EXPECT_NE(list.find("\n    Stat-number-"), std::string::npos) << list;
  // Walks the text line by line. The first line, at offset 0, holds the label; the lines that
  // continue the list are indented by four spaces, and the first line that is not ends the walk.
  // Each line of the list may be at most 96 bytes long, without its line feed.
  for (std::size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos;
       start = end + 1) {
    if (list.compare(start, 4, "    ") != 0 && start > 0) break;  // past the list
    EXPECT_LE(end - start, 96u) << list.substr(start, end - start);
  }
}

TEST_F(ExplainTest, FiguresAreCreatestsOwn) {
  // Explains count sheets that reach the verdict on the loaded tables, each after one that
  // ends early; returns how many verdicts were compared.
  auto check_sheets = [&](uint64_t seed, int count) {
    // The questions come from the tables loaded at the time of the call, so the data must be
    // loaded before check_sheets runs, and the sheets made here fit that data alone.
    const std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
    testing_support::AnswerSheets sheets(asked, seed);
    std::string first_keys, first_text;
    int compared = 0;
    for (int i = 0; i < count; ++i) {
      // A sheet cut short goes before each full one: totals it left behind would spoil the figures
      // compared below.
      const testing_support::AnswerKeys early = sheets.EndingEarly();
      Explanation stopped = checker::ExplainSheet(early.keys);
      EXPECT_NE(stopped.end, SheetEnd::kVerdict) << early.keys;
      EXPECT_EQ(stopped.ended_at, early.ends_at) << early.keys;

      const std::string keys = sheets.ToTheVerdict().keys;
      SCOPED_TRACE(keys);
      Explanation e = checker::ExplainSheet(keys);
      if (i == 0) {
        first_keys = keys;
        first_text = checker::FormatExplanation(e, kUtf8);
      }
      EXPECT_EQ(e.end, SheetEnd::kVerdict);
      const creast_u::VerdictFigures& f = e.figures;
      // The figures are worked out for the explanation, and the percentages and accuracy beside
      // them are from createst's verdict; they must be equal even where the arithmetic wraps.
      EXPECT_EQ(f.best_percent.value, e.verdict.DominantPercent);
      EXPECT_EQ(f.second_percent.value, e.verdict.SecondaryPercent);
      EXPECT_EQ(f.accuracy.value, e.verdict.Accuracy);
      EXPECT_EQ(e.creatures.size(), static_cast<std::size_t>(creast_u::CreatureCount));
      for (std::size_t c = 0; c < e.creatures.size(); ++c) {
        // CreatureScore is given only an index and works on the user's totals that the last sheet
        // left, so this has to run before another sheet is explained.
        EXPECT_EQ(e.creatures[c].score, creast_u::CreatureScore(static_cast<int32_t>(c)));
      }
      for (const checker::CreatureTerms* terms : {&e.dominant, &e.secondary}) {
        // A negative index means there is no such creature, as when no second one scores above 0;
        // it must not be used to index creatures.
        if (terms->creature < 0) continue;
        int32_t sum = 0;
        // The terms are added with wrap-around, since a plain int32_t sum could overflow, which is
        // undefined in C++, on data whose values wrap.
        for (const checker::ScoreTerm& t : terms->terms) sum = runtime::Add32(sum, t.term.value);
        EXPECT_EQ(sum, e.creatures[terms->creature].score);
      }
      // The answers chosen are the ones that moved the totals, one for each question asked.
      std::size_t answered = 0;
      for (const checker::AnsweredQuestion& q : e.questions) {
        // A question has a chosen answer exactly when it lists options.
        EXPECT_EQ(q.chosen >= 0, q.listed > 0);
        if (q.chosen >= 0) {
          // The keys of a question end with the one that chose: chosen is counted from 0, so
          // option 2 is the key '3'.
          EXPECT_EQ(q.keys.back(), '1' + q.chosen);
          ++answered;
        }
      }
      EXPECT_EQ(answered, asked.size());
      // Stops at the first bad sheet instead of repeating the failure for the rest. Since it
      // leaves before compared is raised, the count returned falls short as well.
      if (::testing::Test::HasFailure()) break;
      ++compared;
    }
    // The first sheet is explained again after all the others and must give the same text, which
    // shows that nothing carries over from sheet to sheet.
    EXPECT_EQ(checker::FormatExplanation(checker::ExplainSheet(first_keys), kUtf8), first_text);
    return compared;
  };

  // ASSERT, because without loaded tables the sheets that follow would have nothing to be played
  // on.
  ASSERT_TRUE(testing_support::CheckTexts(testing_support::SampleData()).loaded);
  // Comparing the returned count with the number asked for makes sure that the loop ran to its
  // end.
  EXPECT_EQ(check_sheets(3, 200), 200);
  // Twenty generated pairs with twenty sheets each. The seed makes both the data and the keys, so
  // the seed in the trace is enough to repeat a failure, and the loop ends after the first seed
  // that fails.
  for (uint64_t seed = 1; seed <= 20 && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(testing_support::CheckTexts(testing_support::AwkwardPair(seed)).loaded);
    EXPECT_EQ(check_sheets(seed, 20), 20);
  }
}

}  // namespace

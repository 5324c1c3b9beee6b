// The outcome-balance report: counts worked out by hand, the same report on any number of
// threads, the question table against every answer played, the search for rare creatures,
// and the bars.
#include "checker/analysis/balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/analysis/balance_findings.h"
#include "checker/checks/check.h"
#include "checker/proof/balance_proof.h"
#include "checker/report/balance_text.h"
#include "checker/report/diagnostics_text.h"
#include "profiles/creast_u.h"
#include "tests/support/check_texts.h"
#include "tests/support/synthetic_data.h"

namespace {

using checker::BalanceReport;
using checker::SearchState;

// Two questions, 2 x 3 = 6 sheets. Every creature's group maximum is 5, so each creature level
// is 5, and the user's level on a stat is 5 when it holds the larger total and 2 when it holds
// 1 against 2 (5 * 1 / 2). Sheet by sheet (user totals; scores of Cat, Dog, Fox):
//   11  Calm 3          5 0 5  Cat, then Fox (an equal score never displaces the best)
//   12  Calm 2, Bold 1  5 2 7  Fox, then Cat
//   13  Calm 2          5 0 5  Cat, then Fox
//   21  Bold 2, Calm 1  2 5 7  Fox, then Dog
//   22  Bold 3          0 5 5  Dog, then Fox
//   23  Bold 2          0 5 5  Dog, then Fox
// Every answer to either question changes the dominant creature on every sheet: 11 and 21
// differ, 12 and 22, 13 and 23; and 11, 12 and 13 are not all the same, nor are 21, 22, 23.
const char kStats[] =
    "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nFox Mood Calm 5\r\nFox Mood Bold 5\r\n";
const char kQuestions[] =
    "? \"Q1\"\r\n: \"A\" Calm 2\r\n: \"B\" Bold 2\r\n"
    "? \"Q2\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n: \"C\"\r\n";

// Loads the pair; with clean, expects nothing to say about it.
checker::CheckResult Load(const std::string& stats, const std::string& questions,
                          bool clean = true) {
  checker::CheckResult result = testing_support::CheckTexts(stats, questions);
  EXPECT_TRUE(result.loaded);
  if (clean) {
    EXPECT_TRUE(result.Diagnostics().empty())
        << checker::FormatDiagnostics(result.Diagnostics(), result.files, checker::Charset::kCp866,
                                      checker::SourceLines::kLeftOut);
  }
  return result;
}

BalanceReport Measure(const std::string& stats, const std::string& questions, uint64_t limit,
                      bool clean = true) {
  Load(stats, questions, clean);
  return checker::MeasureBalance(limit);
}

BalanceReport Measure(uint64_t limit, uint32_t jobs,
                      uint64_t most_kept_outcomes = checker::BalanceSettings().most_kept_outcomes) {
  checker::BalanceSettings settings;
  settings.limit = limit;
  settings.jobs = jobs;
  settings.most_kept_outcomes = most_kept_outcomes;
  return checker::MeasureBalance(settings);
}

TEST(BalanceTest, CountsEverySheetWhenThereAreFewEnough) {
  BalanceReport report = Measure(kStats, kQuestions, 6);
  EXPECT_EQ(checker::FormatBalance(report, checker::Charset::kCp866),
            "Outcome balance over all 6 answer sheets\n"
            "\n"
            "creature    dominant   secondary\n"
            "Cat       2   33.33%  1   16.67%  ####################\n"
            "Dog       2   33.33%  1   16.67%  ####################\n"
            "Fox       2   33.33%  4   66.67%  ####################\n"
            "no dominant creature on 0 sheets (0.00%)\n"
            "\n"
            "A sheet that makes each creature dominant, as the keys typed:\n"
            "Cat       11\n"
            "Dog       22\n"
            "Fox       12\n"
            "\n"
            "How often another answer to a question changes the dominant creature, over all 6 "
            "sheets:\n"
            "\n"
            "question      sheets\n"
            "1 \"Q1\"    6  100.00%  ####################\n"
            "2 \"Q2\"    6  100.00%  ####################\n");
}

TEST(BalanceTest, SaysWhenNoSheetMakesACreatureDominant) {
  // Lynx has Cat's profile but comes later, so it never displaces Cat, nor Fox as runner-up.
  BalanceReport report = Measure(std::string(kStats) + "Lynx Mood Calm 5\r\n", kQuestions, 1000);
  EXPECT_EQ(checker::FormatBalance(report, checker::Charset::kCp866),
            "Outcome balance over all 6 answer sheets\n"
            "\n"
            "creature    dominant   secondary\n"
            "Cat       2   33.33%  1   16.67%  ####################\n"
            "Dog       2   33.33%  1   16.67%  ####################\n"
            "Fox       2   33.33%  4   66.67%  ####################\n"
            "Lynx      0    0.00%  0    0.00%\n"
            "no dominant creature on 0 sheets (0.00%)\n"
            "\n"
            "A sheet that makes each creature dominant, as the keys typed:\n"
            "Cat       11\n"
            "Dog       22\n"
            "Fox       12\n"
            "Lynx      none: no answer sheet makes it dominant\n"
            "\n"
            "How often another answer to a question changes the dominant creature, over all 6 "
            "sheets:\n"
            "\n"
            "question      sheets\n"
            "1 \"Q1\"    6  100.00%  ####################\n"
            "2 \"Q2\"    6  100.00%  ####################\n");
  EXPECT_FALSE(checker::EveryCreatureWins(report));
  EXPECT_EQ(report.search[3].state, SearchState::kNotNeeded);  // every sheet was played
}

TEST(BalanceTest, CountsSheetsWithoutADominantCreature) {
  // Choosing C twice leaves the user with no total at all: nobody scores.
  BalanceReport report = Measure(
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
  BalanceReport report = Measure(kStats, kQuestions, 5);
  EXPECT_FALSE(report.exhaustive);
  EXPECT_EQ(report.sheets, 5u);
  EXPECT_EQ(report.seed, checker::kBalanceSeed);
  EXPECT_EQ(checker::FormatBalance(report, checker::Charset::kCp866).substr(0, 74),
            "Outcome balance over 5 random answer sheets (seed 1) of about 6 possible\n\n");
}

TEST(BalanceTest, RandomSheetsChooseEveryOptionAlikeAndAreTheSameEachTime) {
  // Only the first question counts; its three options each make one creature dominant. Twelve
  // questions of three options (with no effects, so the choice among them changes nothing)
  // make 531441 sheets, more than the 30000 played.
  std::string questions = "? \"Q0\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n: \"C\" Shy 1\r\n";
  for (int q = 1; q < 12; ++q) questions += "? \"Q\"\r\n: \"x\"\r\n: \"y\"\r\n: \"z\"\r\n";
  const std::string stats = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nEel Mood Shy 5\r\n";
  BalanceReport report = Measure(stats, questions, 30000, false);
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
  // The first question always matters and no other ever does.
  EXPECT_EQ(report.impact[0].changed, report.impact_sheets);
  for (std::size_t j = 1; j < report.impact.size(); ++j) EXPECT_EQ(report.impact[j].changed, 0u);
  BalanceReport again = Measure(stats, questions, 30000, false);
  EXPECT_EQ(again.dominant, report.dominant);
  EXPECT_EQ(again.example, report.example);
}

// Ten questions of three options on three stats of one group, 59049 sheets: four blocks.
std::string TenQuestions() {
  std::string questions;
  for (int q = 0; q < 10; ++q) {
    questions += "? \"Q" + std::to_string(q) + "\"\r\n: \"a\" Calm " + std::to_string(1 + q % 3) +
                 "\r\n: \"b\" Bold 2 Calm -1\r\n: \"c\" Shy " + std::to_string(3 - q % 2) + "\r\n";
  }
  return questions;
}
const char kThreeStats[] =
    "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nEel Mood Shy 5\r\nFox Mood Calm 3\r\nFox Mood Bold 4\r\n"
    "Gnu Mood Shy 2\r\nGnu Mood Calm 4\r\n";

TEST(BalanceTest, TheReportIsTheSameOnAnyNumberOfThreads) {
  struct Case {
    const char* name;
    testing_support::DataPair pair;
    uint64_t limit;
  };
  const Case cases[] = {
      {"every sheet, in four blocks", {kThreeStats, TenQuestions()}, 100000},
      {"random sheets, in three blocks", {kThreeStats, TenQuestions()}, 40000},
      {"random sheets and a search", testing_support::RareCreaturePair(), 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.pair.stats, c.pair.questions);
    const std::string one = checker::FormatBalance(Measure(c.limit, 1), checker::Charset::kCp866);
    for (uint32_t jobs : {2u, 3u, 7u, 16u}) {
      EXPECT_EQ(checker::FormatBalance(Measure(c.limit, jobs), checker::Charset::kCp866), one)
          << jobs << " threads";
    }
  }
}

TEST(BalanceTest, ExamplesAreTheFirstSheetsInSheetOrder) {
  Load(kThreeStats, TenQuestions());
  BalanceReport report = Measure(100000, 7);
  ASSERT_TRUE(report.exhaustive);
  ASSERT_EQ(report.sheets, 59049u);

  // Every sheet in key string order, on one scorer.
  std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  checker::SheetScorer scorer(asked);
  std::vector<uint8_t> choices(asked.size(), 0);
  std::vector<std::optional<std::string>> first(report.creatures.size());
  std::vector<uint64_t> dominant(report.creatures.size(), 0);
  for (uint64_t sheet = 0; sheet < report.sheets; ++sheet) {
    checker::SheetOutcome outcome = scorer.Score(choices.data());
    if (outcome.dominant >= 0) {
      ++dominant[outcome.dominant];
      if (!first[outcome.dominant]) first[outcome.dominant] = checker::SheetKeys(choices);
    }
    std::size_t j = asked.size();
    while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
  }
  EXPECT_EQ(report.dominant, dominant);
  EXPECT_EQ(report.example, first);
}

// For every sheet of the loaded tables (in key string order) whose number takes, and every
// question: whether another answer to it changes the dominant creature, as the interview plays
// it.
std::vector<uint64_t> ChangedByEveryAnswer(bool (*takes)(uint64_t, const BalanceReport&),
                                           const BalanceReport& report) {
  std::vector<checker::ListedQuestion> asked = checker::ListQuestions();
  std::vector<uint64_t> changed(asked.size(), 0);
  std::vector<uint8_t> choices(asked.size(), 0);
  for (uint64_t sheet = 0; sheet < report.sheets; ++sheet) {
    if (takes(sheet, report)) {
      const int32_t dominant = checker::PlaySheet(choices).dominant;
      for (std::size_t j = 0; j < asked.size(); ++j) {
        std::vector<uint8_t> other = choices;
        for (other[j] = 0; other[j] < asked[j].choosable; ++other[j]) {
          if (other[j] != choices[j] && checker::PlaySheet(other).dominant != dominant) {
            ++changed[j];
            break;
          }
        }
      }
    }
    std::size_t j = asked.size();
    while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
  }
  return changed;
}

std::vector<uint64_t> Changed(const BalanceReport& report) {
  std::vector<uint64_t> changed;
  for (const checker::QuestionImpact& impact : report.impact) changed.push_back(impact.changed);
  return changed;
}

TEST(BalanceTest, QuestionTableCountsWhatAnotherAnswerChanges) {
  // From the outcomes of all sheets, and from scoring the other answers on a subset: the
  // awkward pairs wrap around, read as no value on the way and raise group maxima.
  int played = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("pair " + std::to_string(seed));
    testing_support::DataPair pair = testing_support::AwkwardPair(seed);
    Load(pair.stats, pair.questions, false);
    BalanceReport all = Measure(3000, 1);
    if (!all.exhaustive) continue;
    ++played;
    EXPECT_EQ(all.impact_sheets, all.sheets);
    EXPECT_EQ(Changed(all),
              ChangedByEveryAnswer([](uint64_t, const BalanceReport&) { return true; }, all));
    BalanceReport subset = Measure(3000, 3, 0);
    EXPECT_EQ(subset.impact_first, std::min<uint64_t>(subset.sheets, 1000));
    EXPECT_EQ(Changed(subset), ChangedByEveryAnswer(
                                   [](uint64_t sheet, const BalanceReport& r) {
                                     return sheet < r.impact_first || sheet % r.impact_stride == 0;
                                   },
                                   subset));
    if (HasFailure()) return;
  }
  EXPECT_GE(played, 20);
}

// kStats and kQuestions with a third question whose answers both give the user a positive
// total on Shy, the only stat of its group: level 5 either way, so it never matters; then
// further questions that do.
const std::string kDeadStats = std::string(kStats) + "Eel Timid Shy 5\r\n";
std::string DeadQuestion(int more) {
  std::string questions =
      std::string(kQuestions) + "? \"Q3\"\r\n: \"S\" Shy 1\r\n: \"T\" Shy 2 Calm 0\r\n";
  for (int q = 0; q < more; ++q) questions += "? \"M\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n";
  return questions;
}

TEST(BalanceTest, WarnsAboutAQuestionThatNeverMattersAndNoOther) {
  struct Case {
    const char* name;
    int more;
    uint64_t limit;
    const char* text;
  };
  const Case cases[] = {
      {"every sheet", 0, 1000, "on any of 12 sheets played"},
      {"random sheets", 12, 5000, "on any of the 1036 sheets checked of 5000 played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    checker::CheckResult result = Load(kDeadStats, DeadQuestion(c.more));
    BalanceReport report = checker::MeasureBalance(c.limit);
    EXPECT_EQ(report.exhaustive, c.more == 0);
    checker::ReportBalanceFindings(report, result);
    EXPECT_EQ(checker::FormatDiagnostics(result.Diagnostics(), result.files,
                                         checker::Charset::kCp866, checker::SourceLines::kLeftOut),
              "creaques.txt:8:1: warning: no answer to this question changed the dominant "
              "creature " +
                  std::string(c.text) + " [-Wquestion-never-matters]\n");
    EXPECT_EQ(result.warnings(), 1u);
    for (std::size_t j = 0; j < report.impact.size(); ++j) {
      EXPECT_EQ(report.impact[j].changed == 0, j == 2) << j;
    }
  }

  // Too few sheets counted to say.
  checker::CheckResult result = Load(kDeadStats, DeadQuestion(12));
  BalanceReport report = checker::MeasureBalance(400);
  EXPECT_EQ(report.impact[2].changed, 0u);
  checker::ReportBalanceFindings(report, result);
  EXPECT_TRUE(result.Diagnostics().empty());
}

TEST(BalanceTest, SearchFindsACreatureThatRandomSheetsMiss) {
  // Twin has C1's profile but comes later, so no sheet makes it dominant; Mute has a value
  // only on a stat that no option moves.
  testing_support::DataPair pair = testing_support::RareCreaturePair();
  Load(pair.stats + "Twin Mood A 5\r\nTwin Mood B 1\r\nMute Still Z 3\r\n", pair.questions, false);
  BalanceReport report = Measure(20000, 4);
  ASSERT_FALSE(report.exhaustive);
  const std::size_t rare = 5, twin = 6, mute = 7;
  ASSERT_EQ(report.creatures[rare], "Rare");
  EXPECT_EQ(report.dominant[rare], 0u);
  EXPECT_FALSE(report.example[rare]);

  EXPECT_EQ(report.search_budget, 20000u);  // the sheets played, for each of Rare and Twin
  EXPECT_EQ(report.search_seed, checker::kBalanceSeed);
  const checker::CreatureSearch& found = report.search[rare];
  ASSERT_EQ(found.state, SearchState::kFound);
  ASSERT_TRUE(found.keys);
  const auto seconds = std::count(found.keys->begin(), found.keys->end(), '2');
  EXPECT_GE(seconds, 1);
  EXPECT_LE(seconds, 9);
  std::vector<uint8_t> choices;
  for (char key : *found.keys) choices.push_back(static_cast<uint8_t>(key - '1'));
  EXPECT_EQ(checker::PlaySheet(choices).dominant, static_cast<int32_t>(rare));
  EXPECT_GT(found.scored, 0u);
  EXPECT_LE(found.scored, report.search_budget);

  EXPECT_EQ(report.search[twin].state, SearchState::kNotFound);
  EXPECT_EQ(report.search[twin].scored, report.search_budget);
  EXPECT_EQ(report.search[mute].state, SearchState::kNeverScores);
  EXPECT_TRUE(checker::EveryCreatureWins(report) == false);

  const std::string text = checker::FormatBalance(report, checker::Charset::kCp866);
  EXPECT_NE(text.find("\nRare      " + *found.keys + " (found by search)\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\nTwin      none found among 20000 sheets played and 20000 searched\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nMute      none: no answer sheet makes it dominant (no option moves a "
                      "stat it has a value on)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nNo random sheet made 2 creatures dominant, so a search looked for a "
                      "sheet for each: walks over one-answer changes, each step taking the "
                      "change that best raises the creature's margin over the others (or least "
                      "lowers it) among the questions not changed in the last few steps, from "
                      "random sheets (seed 1) in 1 walk, scoring at most 20000 sheets for each "
                      "creature; it found 1.\n"),
            std::string::npos)
      << text;
}

// A creature whose terms already show it dominant on no sheet is not searched for: its budget
// goes to the others, and the proof says why. A creature that a sheet played makes dominant
// is never passed over, whatever it is marked.
TEST(BalanceTest, TheSearchPassesOverWhatTheTermsSettle) {
  testing_support::DataPair pair = testing_support::RareCreaturePair();
  Load(pair.stats + "Twin Mood A 5\r\nTwin Mood B 1\r\n", pair.questions, false);
  const std::size_t rare = 5, twin = 6;
  checker::BalanceSettings settings;
  settings.limit = 20000;
  std::vector<bool> passed = checker::DominantOnNoSheetByTerms();
  ASSERT_EQ(passed.size(), 7u);
  for (std::size_t c = 0; c < 7; ++c) EXPECT_EQ(passed[c], c == twin) << c;
  passed[0] = true;  // C1 wins sheets played: marked in vain
  int asked = 0;
  settings.passed_over = [&] {
    ++asked;
    return passed;
  };
  BalanceReport report = checker::MeasureBalance(settings);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(report.search[0].state, SearchState::kNotNeeded);
  EXPECT_EQ(report.search[twin].state, SearchState::kPassedOver);
  EXPECT_EQ(report.search[twin].scored, 0u);
  EXPECT_EQ(report.search[rare].state, SearchState::kFound);
  EXPECT_EQ(report.search_budget, 20000u);  // Rare alone is searched for

  checker::DecideBalance(report, checker::BalanceProofSettings{});
  EXPECT_EQ(report.proof[twin].decision, checker::Decision::kNo);
  EXPECT_EQ(report.proof[twin].blockers, std::vector<int32_t>{0});
  EXPECT_TRUE(checker::EveryCreatureDecided(report));
  const std::string text = checker::FormatBalance(report, checker::Charset::kCp866);
  EXPECT_NE(text.find("so a search looked for a sheet for it: walks over"), std::string::npos)
      << text;
  EXPECT_NE(text.find("; it found 1.\n\nThe terms of 1 creature that no random sheet made "
                      "dominant showed that no sheet can, so the proof took it without a "
                      "search.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nTwin      none: no answer sheet makes it dominant (proved): it never "
                      "scores above C1, which is listed before it\n"),
            std::string::npos)
      << text;

  // Nothing left to search for, nothing asked.
  Load(kStats, kQuestions);
  settings.limit = 6;
  asked = 0;
  EXPECT_TRUE(checker::MeasureBalance(settings).exhaustive);
  EXPECT_EQ(asked, 0);
}

// What the sheets leave open, the proof decides, and the report, its warnings and its exit
// status say so; what the proof's time leaves undecided is said to be unknown.
TEST(BalanceTest, TheProofDecidesWhatTheSheetsLeaveOpen) {
  // Twin has C1's profile but comes later; the dead question never changes anything.
  testing_support::DataPair pair = testing_support::RareCreaturePair();
  checker::CheckResult result =
      Load(pair.stats + "Twin Mood A 5\r\nTwin Mood B 1\r\n",
           pair.questions + "? \"Dead\"\r\n: \"S\" A 0\r\n: \"T\" A 0 A 0\r\n", false);
  BalanceReport report = Measure(2000, 2);
  ASSERT_FALSE(report.exhaustive);
  checker::DecideBalance(report, checker::BalanceProofSettings{});
  const std::size_t rare = 5, twin = 6;
  const std::size_t dead = report.impact.size() - 1;
  EXPECT_EQ(report.impact[dead].proof, checker::Decision::kNo);
  EXPECT_EQ(report.proof[twin].decision, checker::Decision::kNo);
  EXPECT_EQ(report.proof[twin].blockers, std::vector<int32_t>{0});
  EXPECT_TRUE(checker::EveryCreatureDecided(report));
  // The search found Rare, or else the proof did.
  EXPECT_TRUE(report.search[rare].state == SearchState::kFound ||
              report.proof[rare].decision == checker::Decision::kYes);

  const std::string text = checker::FormatBalance(report, checker::Charset::kCp866);
  EXPECT_NE(text.find("\nTwin      none: no answer sheet makes it dominant (proved): it never "
                      "scores above C1, which is listed before it\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("0    0.00%  (it never does: proved)\n"), std::string::npos) << text;
  checker::ReportBalanceFindings(report, result);
  EXPECT_EQ(checker::FormatDiagnostics(result.Diagnostics(), result.files, checker::Charset::kCp866,
                                       checker::SourceLines::kLeftOut),
            "creastat.txt:13:1: warning: no answer sheet makes creature 'Twin' dominant "
            "(proved): it never scores above 'C1', which is listed before it "
            "[-Wcreature-never-dominant]\n"
            "creaques.txt:" +
                std::to_string(3 * testing_support::kRareQuestions + 1) +
                ":1: warning: another answer to this question never changes the dominant "
                "creature on any answer sheet (proved) [-Wquestion-never-matters]\n");

  // Had the time run out: unknown, with the time said; a note, not a warning.
  report.proof[twin] = checker::CreatureDecision{checker::Decision::kUnknown, {}, {}, {}};
  report.impact[dead].proof = checker::Decision::kUnknown;
  EXPECT_FALSE(checker::EveryCreatureDecided(report));
  const std::string unknown = checker::FormatBalance(report, checker::Charset::kCp866);
  EXPECT_NE(unknown.find("\nTwin      unknown: none found among 2000 sheets played and " +
                         std::to_string(report.search[twin].scored) +
                         " searched, and the proof's 30 s ran out before deciding it\n"),
            std::string::npos)
      << unknown;
  EXPECT_NE(unknown.find("0    0.00%  (not proved either way)\n"), std::string::npos) << unknown;
  checker::CheckResult again =
      Load(pair.stats + "Twin Mood A 5\r\nTwin Mood B 1\r\n",
           pair.questions + "? \"Dead\"\r\n: \"S\" A 0\r\n: \"T\" A 0 A 0\r\n", false);
  checker::ReportBalanceFindings(report, again);
  const std::vector<checker::Diagnostic> notes = again.Diagnostics();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].severity, checker::Severity::kNote);
  EXPECT_EQ(notes[0].text.Bytes(),
            "no answer to this question changed the dominant creature on any of the " +
                std::to_string(report.impact_sheets) +
                " sheets checked of 2000 played; that "
                "none ever does is not proved: the proof's time ran out");
  EXPECT_EQ(again.warnings(), 0u);
}

TEST(BalanceTest, BarsShowEachShareAgainstTheLargest) {
  BalanceReport report;
  report.exhaustive = true;
  report.sheets = 400;
  report.creatures = {"Cat", "\x8a\xae\xe2", "Owl", "Eel", "Dog"};  // the second is "Кот"
  report.dominant = {160, 80, 1, 0, 159};
  report.secondary = {0, 0, 0, 0, 0};
  report.example = {"1", "2", "3", std::nullopt, "4"};
  report.search.assign(5, checker::CreatureSearch{});
  report.impact = {{0, "Q1", 300}, {1, "\x82\xae\xaf\xe0\xae\xe1", 75}};  // "Вопрос"
  report.impact_sheets = 400;
  struct Case {
    checker::Charset charset;
    const char* table;
    const char* questions;
  };
  const Case cases[] = {
      {checker::Charset::kUtf8,
       "creature      dominant     secondary\n"
       "Cat       160   40.00%    0    0.00%  ████████████████████\n"
       "Кот        80   20.00%    0    0.00%  ██████████\n"
       "Owl         1    0.25%    0    0.00%  ▏\n"
       "Eel         0    0.00%    0    0.00%\n"
       "Dog       159   39.75%    0    0.00%  ███████████████████▉\n",
       "question          sheets\n"
       "1 \"Q1\"      300   75.00%  ████████████████████\n"
       "2 \"Вопрос\"   75   18.75%  █████\n"},
      {checker::Charset::kCp866,
       "creature      dominant     secondary\n"
       "Cat       160   40.00%    0    0.00%  ####################\n"
       "\x8a\xae\xe2        80   20.00%    0    0.00%  ##########\n"
       "Owl         1    0.25%    0    0.00%  #\n"
       "Eel         0    0.00%    0    0.00%\n"
       "Dog       159   39.75%    0    0.00%  ####################\n",
       "question          sheets\n"
       "1 \"Q1\"      300   75.00%  ####################\n"
       "2 \"\x82\xae\xaf\xe0\xae\xe1\"   75   18.75%  #####\n"},
  };
  for (const Case& c : cases) {
    const std::string text = checker::FormatBalance(report, c.charset);
    EXPECT_NE(text.find(c.table), std::string::npos) << text;
    EXPECT_NE(text.find(c.questions), std::string::npos) << text;
  }
}

}  // namespace

// The proof against exhaustive play: on small pairs whose every sheet is played through the
// interview's own calls, each creature's state, sheet and blockers and each question's state
// and pair as the sheets show them; the named sets that sampling gets wrong; nothing claimed
// without time; and the solver arithmetic against createst's on the awkward values.
#include "checker/proof/proof.h"

#include <gtest/gtest.h>
#include <z3++.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/analysis/sheet_scorer.h"
#include "checker/checks/questionnaire_check.h"
#include "checker/proof/verdict_model.h"
#include "checker/proof/walk_model.h"
#include "checker/proof/z3_arithmetic.h"
#include "profiles/creast_u.h"
#include "profiles/scoring_rule.h"
#include "tests/support/check_texts.h"
#include "tests/support/exhaustive_play.h"
#include "tests/support/proof_data.h"

namespace {

using checker::ListedQuestion;
using checker::proof::Blocking;
using checker::proof::CreatureProof;
using checker::proof::CreatureState;
using checker::proof::ProofReport;
using checker::proof::ProofSettings;
using checker::proof::QuestionProof;
using checker::proof::QuestionState;

using Exhaustive = testing_support::ExhaustivePlay;
using testing_support::SetOf;

// Whether the sheet answers every asked question with an option a key can choose, where there
// are too many sheets to play them all.
bool Answers(const std::vector<uint8_t>& sheet, const std::vector<ListedQuestion>& asked) {
  if (sheet.size() != asked.size()) return false;
  for (std::size_t j = 0; j < asked.size(); ++j) {
    if (sheet[j] >= asked[j].choosable) return false;
  }
  return true;
}

std::vector<int32_t> EveryCreature() {
  std::vector<int32_t> all;
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) all.push_back(c);
  return all;
}

std::vector<std::size_t> EveryQuestion() {
  std::vector<std::size_t> all(checker::ListQuestions().size());
  for (std::size_t j = 0; j < all.size(); ++j) all[j] = j;
  return all;
}

ProofReport ProveWith(const std::vector<int32_t>& creatures,
                      const std::vector<std::size_t>& questions, double seconds, uint32_t jobs) {
  ProofSettings settings;
  settings.seconds = seconds;
  settings.jobs = jobs;
  return checker::proof::Prove(creatures, questions, settings);
}

// What the sheets show of a decided creature, against what the proof says.
void ExpectCreatureAsPlayed(const Exhaustive& all, const CreatureProof& proof) {
  const int32_t c = proof.creature;
  SCOPED_TRACE("creature " + std::to_string(c));
  if (all.Dominant(c)) {
    ASSERT_EQ(proof.state, CreatureState::kReachable);
    ASSERT_TRUE(all.Answers(proof.sheet));
    EXPECT_EQ(checker::PlaySheet(proof.sheet).dominant, c) << checker::SheetKeys(proof.sheet);
    return;
  }
  if (!all.Scores(c)) {
    EXPECT_EQ(proof.state, CreatureState::kNeverScores);
    EXPECT_TRUE(proof.blockers.empty());
    return;
  }
  ASSERT_EQ(proof.state, CreatureState::kUnreachable);
  std::vector<int32_t> alone;
  for (int32_t o = 0; o < creast_u::CreatureCount; ++o) {
    if (o != c && all.Blocks(c, uint64_t{1} << o)) alone.push_back(o);
  }
  if (!alone.empty()) {
    // The solver lists every creature that blocks it alone; a proof from the terms alone lists
    // the earlier creatures whose terms are never below its own, some of them.
    EXPECT_EQ(proof.blocking, Blocking::kAlone);
    ASSERT_FALSE(proof.blockers.empty());
    for (int32_t b : proof.blockers) {
      EXPECT_TRUE(std::binary_search(alone.begin(), alone.end(), b)) << "not a blocker: " << b;
    }
    ASSERT_TRUE(std::is_sorted(proof.blockers.begin(), proof.blockers.end()));
    return;
  }
  ASSERT_TRUE(proof.blocking == Blocking::kTogether || proof.blocking == Blocking::kSmallest)
      << static_cast<int>(proof.blocking);
  ASSERT_TRUE(std::is_sorted(proof.blockers.begin(), proof.blockers.end()));
  const uint64_t set = SetOf(proof.blockers);
  EXPECT_EQ(set & (uint64_t{1} << c), 0u);
  EXPECT_TRUE(all.Blocks(c, set));
  for (int32_t b : proof.blockers) {
    EXPECT_FALSE(all.Blocks(c, set & ~(uint64_t{1} << b))) << "not needed: " << b;
  }
  if (proof.blocking == Blocking::kSmallest) {
    const uint64_t others = ((uint64_t{1} << creast_u::CreatureCount) - 1) & ~(uint64_t{1} << c);
    for (uint64_t smaller = 0; smaller <= others; ++smaller) {
      if ((smaller & ~others) == 0 && std::popcount(smaller) < std::popcount(set)) {
        EXPECT_FALSE(all.Blocks(c, smaller)) << "a smaller set blocks: " << smaller;
      }
    }
  }
}

void ExpectQuestionAsPlayed(const Exhaustive& all, const QuestionProof& proof) {
  const std::size_t j = proof.question;
  SCOPED_TRACE("question " + std::to_string(j));
  if (!all.Matters(j)) {
    EXPECT_EQ(proof.state, QuestionState::kNeverMatters);
    return;
  }
  ASSERT_EQ(proof.state, QuestionState::kMatters);
  ASSERT_TRUE(all.Answers(proof.sheet));
  ASSERT_LT(proof.other, all.asked()[j].choosable);
  EXPECT_NE(proof.other, proof.sheet[j]);
  std::vector<uint8_t> other = proof.sheet;
  other[j] = proof.other;
  const int32_t first = checker::PlaySheet(proof.sheet).dominant;
  const int32_t second = checker::PlaySheet(other).dominant;
  EXPECT_EQ(first, proof.dominant) << checker::SheetKeys(proof.sheet);
  EXPECT_EQ(second, proof.other_dominant) << checker::SheetKeys(other);
  EXPECT_NE(first, second);
}

// Loads the pair (warnings and all); whether it loaded.
bool Load(const testing_support::DataPair& pair) {
  return testing_support::CheckTexts(pair).loaded;
}

struct SmallCase {
  uint64_t seed;
  bool wide;
  uint32_t jobs;  // with more than one, the creatures and questions are asked for in reverse
};

// Chosen so that between them they hold every outcome: reachable creatures, unreachable ones
// blocked alone and together, creatures that never score, values that wrap (and values near
// 32000 that do not), questions that matter (found by the solver, and by the sheets found
// before) and that never do; each decided in well under a second.
constexpr SmallCase kSmallCases[] = {
    {17, false, 1}, {26, false, 3}, {158, false, 1}, {188, false, 3}, {4, false, 1},
    {87, true, 3},  {112, true, 1}, {7, true, 1},    {15, true, 3},   {36, true, 1},
    {79, true, 3},  {121, true, 1}, {169, true, 3},
};

TEST(ProofTest, AgreesWithEverySheetPlayed) {
  // What the cases cover between them, so that a change of the pairs cannot quietly leave an
  // outcome untested.
  bool reachable = false, alone = false, together = false, never_scores = false;
  bool wraps = false, plain = false, matters = false, never_matters = false;
  for (const SmallCase& c : kSmallCases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.wide ? " wide" : ""));
    ASSERT_TRUE(Load(testing_support::SmallProofPair(c.seed, c.wide)));
    const Exhaustive all;
    const checker::proof::WalkModel walk(checker::ListQuestions());
    std::vector<int32_t> creatures = EveryCreature();
    std::vector<std::size_t> questions = EveryQuestion();
    if (c.jobs > 1) {
      std::reverse(creatures.begin(), creatures.end());
      std::reverse(questions.begin(), questions.end());
    }
    const ProofReport report = ProveWith(creatures, questions, 60, c.jobs);
    EXPECT_EQ(report.replay_faults, 0u);
    (report.wraps ? wraps : plain) = true;
    ASSERT_EQ(report.creatures.size(), creatures.size());
    for (std::size_t i = 0; i < creatures.size(); ++i) {
      const CreatureProof& proof = report.creatures[i];
      EXPECT_EQ(proof.creature, creatures[i]);
      ExpectCreatureAsPlayed(all, proof);
      reachable |= proof.state == CreatureState::kReachable;
      never_scores |= proof.state == CreatureState::kNeverScores;
      alone |= proof.blocking == Blocking::kAlone;
      together |= proof.blocking == Blocking::kTogether || proof.blocking == Blocking::kSmallest;
    }
    ASSERT_EQ(report.questions.size(), questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const QuestionProof& proof = report.questions[i];
      EXPECT_EQ(proof.question, questions[i]);
      ExpectQuestionAsPlayed(all, proof);
      matters |= proof.state == QuestionState::kMatters;
      // One with two choices, so that it took a proof.
      never_matters |=
          proof.state == QuestionState::kNeverMatters && walk.QuestionOf(proof.question) >= 0;
    }
  }
  EXPECT_TRUE(reachable && alone && together && never_scores);
  EXPECT_TRUE(wraps && plain);
  EXPECT_TRUE(matters && never_matters);
}

int32_t CreatureNamed(const std::string& name) {
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    if (creast_u::Creatures[c].name == name) return c;
  }
  ADD_FAILURE() << "no creature " << name;
  return -1;
}

TEST(ProofTest, FindsASheetForRareOnThePlateauAndThatEveryQuestionMatters) {
  ASSERT_TRUE(Load(testing_support::PlateauPair()));
  const int32_t rare = CreatureNamed("Rare");
  const std::vector<ListedQuestion> asked = checker::ListQuestions();
  ASSERT_EQ(asked.size(), static_cast<std::size_t>(testing_support::kPlateauQuestions));
  const ProofReport report = ProveWith({rare}, EveryQuestion(), 60, 2);
  EXPECT_EQ(report.replay_faults, 0u);
  EXPECT_FALSE(report.wraps);
  ASSERT_EQ(report.creatures.size(), 1u);
  ASSERT_EQ(report.creatures[0].state, CreatureState::kReachable);
  ASSERT_TRUE(Answers(report.creatures[0].sheet, asked));
  EXPECT_EQ(checker::PlaySheet(report.creatures[0].sheet).dominant, rare);
  for (const QuestionProof& proof : report.questions) {
    SCOPED_TRACE("question " + std::to_string(proof.question));
    ASSERT_EQ(proof.state, QuestionState::kMatters);
    ASSERT_TRUE(Answers(proof.sheet, asked));
    std::vector<uint8_t> other = proof.sheet;
    other[proof.question] = proof.other;
    const int32_t first = checker::PlaySheet(proof.sheet).dominant;
    const int32_t second = checker::PlaySheet(other).dominant;
    EXPECT_NE(first, second);
    EXPECT_EQ(first, proof.dominant);
    EXPECT_EQ(second, proof.other_dominant);
  }
}

TEST(ProofTest, TwinOfTheTieIsBlockedByWhaleAlone) {
  ASSERT_TRUE(Load(testing_support::TiePair()));
  const ProofReport report = ProveWith({CreatureNamed("Twin")}, {}, 60, 1);
  EXPECT_EQ(report.replay_faults, 0u);
  ASSERT_EQ(report.creatures.size(), 1u);
  const CreatureProof& twin = report.creatures[0];
  EXPECT_EQ(twin.state, CreatureState::kUnreachable);
  EXPECT_TRUE(twin.sheet.empty());
  EXPECT_EQ(twin.blocking, Blocking::kAlone);
  EXPECT_EQ(twin.blockers, std::vector<int32_t>{CreatureNamed("Whale")});
}

// With no time, nothing is decided that takes the solver: every creature and every question
// with two choices stays unknown, with nothing to show for it, except a creature that its terms
// alone show to be dominant on no sheet, whose blockers are then true ones; a question whose
// options all have the same effects never matters all the same.
TEST(ProofTest, ClaimsNothingWithoutTime) {
  struct Case {
    const char* name;
    testing_support::DataPair pair;
    double seconds;
    uint32_t jobs;
  };
  const Case cases[] = {
      {"plateau", testing_support::PlateauPair(), 0, 1},
      {"tie", testing_support::TiePair(), 1e-6, 3},
      {"small", testing_support::SmallProofPair(17, false), -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(c.pair));
    const checker::proof::WalkModel walk(checker::ListQuestions());
    const ProofReport report = ProveWith(EveryCreature(), EveryQuestion(), c.seconds, c.jobs);
    EXPECT_EQ(report.replay_faults, 0u);
    ASSERT_EQ(report.creatures.size(), static_cast<std::size_t>(creast_u::CreatureCount));
    for (std::size_t i = 0; i < report.creatures.size(); ++i) {
      const CreatureProof& proof = report.creatures[i];
      EXPECT_EQ(proof.creature, static_cast<int32_t>(i));
      EXPECT_TRUE(proof.sheet.empty());
      if (proof.state == CreatureState::kUnreachable ||
          proof.state == CreatureState::kNeverScores) {
        if (std::string(c.name) == "tie") {
          // Twin: Whale's terms are its own.
          EXPECT_EQ(proof.blockers, std::vector<int32_t>{3});
        } else {
          ASSERT_EQ(std::string(c.name), "small");
          ExpectCreatureAsPlayed(Exhaustive(), proof);
        }
        continue;
      }
      EXPECT_EQ(proof.state, CreatureState::kUnknown) << "creature " << i;
      EXPECT_EQ(proof.blocking, Blocking::kNone);
      EXPECT_TRUE(proof.blockers.empty());
    }
    for (const QuestionProof& proof : report.questions) {
      EXPECT_EQ(proof.state, walk.QuestionOf(proof.question) < 0 ? QuestionState::kNeverMatters
                                                                 : QuestionState::kUnknown)
          << "question " << proof.question;
      EXPECT_TRUE(proof.sheet.empty());
    }
  }
}

// The rule's steps and templates over each arithmetic, for one row of the table below.
enum class Op { kAdd, kSub, kMul, kDiv, kAbs, kGreater, kGreaterEqual, kLevel, kUserLevel, kTerm };

template <typename A>
typename A::Value Apply(A& a, Op op, int32_t x, int32_t y) {
  const typename A::Value vx = a.Const(x), vy = a.Const(y);
  switch (op) {
    case Op::kAdd:
      return a.Add(vx, vy);
    case Op::kSub:
      return a.Sub(vx, vy);
    case Op::kMul:
      return a.Mul(vx, vy);
    case Op::kDiv:
      return a.Div(vx, vy);
    case Op::kAbs:
      return a.Abs(vx);
    case Op::kGreater:
      return a.Select(a.Greater(vx, vy), a.Const(1), a.Const(0));
    case Op::kGreaterEqual:
      return a.Select(a.GreaterEqual(vx, vy), a.Const(1), a.Const(0));
    case Op::kLevel:
      return creast_u::LevelOf(a, vx, vy);
    case Op::kUserLevel:
      return creast_u::UserLevelOf(a, vx, vy);
    case Op::kTerm:
      return creast_u::TermOf(a, vx, vy);
  }
  return a.Const(0);
}

// Z3Bits32 wraps as createst does; Z3Integers gives the exact value, which is createst's
// wherever nothing wraps. Division truncates toward zero in both, where the solver's integer
// division would round down.
TEST(ProofArithmeticTest, SolverTermsComputeAsCreatestDoes) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  struct Case {
    Op op;
    int32_t x, y;
    int32_t wrapped;  // createst's
    int64_t exact;
  };
  const Case cases[] = {
      {Op::kDiv, -7, 2, -3, -3},
      {Op::kDiv, 7, -2, -3, -3},
      {Op::kDiv, -7, -2, 3, 3},
      {Op::kDiv, -1, 5, 0, 0},
      {Op::kDiv, -6, 3, -2, -2},
      {Op::kDiv, kMin, -1, kMin, 2147483648},
      {Op::kDiv, kMin, 2, -1073741824, -1073741824},
      {Op::kDiv, kMax, -1, -kMax, -kMax},
      {Op::kAbs, kMin, 0, kMin, 2147483648},
      {Op::kAbs, -1, 0, 1, 1},
      {Op::kAbs, 0, 0, 0, 0},
      {Op::kAdd, kMax, 1, kMin, 2147483648},
      {Op::kSub, kMin, 1, kMax, -2147483649},
      {Op::kMul, 429496730, 5, -2147483646, 2147483650},
      {Op::kMul, -1, kMin, kMin, 2147483648},
      {Op::kGreater, -1, 0, 0, 0},  // signed, where unsigned would hold
      {Op::kGreater, kMin, kMax, 0, 0},
      {Op::kGreater, 0, kMin, 1, 1},
      {Op::kGreaterEqual, 5, 5, 1, 1},
      {Op::kLevel, -7, 10, -3, -3},
      {Op::kLevel, 429496730, 1, -2147483646, 2147483650},
      {Op::kUserLevel, 3, 7, 2, 2},
      {Op::kUserLevel, -3, 7, 0, 0},
      {Op::kUserLevel, 429496730, 429496730, -4, 5},
      {Op::kTerm, -5, 5, -5, -5},
      {Op::kTerm, kMin, 0, -2147483643, -2147483643},
      {Op::kTerm, -4, kMax, -2147483640, -2147483646},
  };
  z3::context context;
  checker::proof::Z3Bits32 bits(context);
  checker::proof::Z3Integers integers(context);
  creast_u::Wrapped32 wrapped;
  for (const Case& c : cases) {
    SCOPED_TRACE("op " + std::to_string(static_cast<int>(c.op)) + " on " + std::to_string(c.x) +
                 ", " + std::to_string(c.y));
    ASSERT_EQ(Apply(wrapped, c.op, c.x, c.y), c.wrapped);  // the table itself
    const z3::expr as_bits = Apply(bits, c.op, c.x, c.y).simplify();
    ASSERT_TRUE(as_bits.is_numeral()) << as_bits;
    EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(as_bits.get_numeral_uint64())), c.wrapped);
    const z3::expr as_integer = Apply(integers, c.op, c.x, c.y).simplify();
    ASSERT_TRUE(as_integer.is_numeral()) << as_integer;
    EXPECT_EQ(as_integer.get_numeral_int64(), c.exact);
  }
}

// The integer model's level steps give the template's term for every total and group maximum
// the walk allows (|total| <= maximum, maximum >= 1), at every creature level; and 0 without a
// value. Proved by the solver over all integers.
TEST(ProofArithmeticTest, LevelStepsGiveTheTermOfTheUserLevel) {
  z3::context context;
  checker::proof::Z3Integers a(context);
  const z3::expr total = context.int_const("total"), maximum = context.int_const("maximum");
  const std::array<z3::expr, 5> steps = checker::proof::LevelSteps(total, maximum);
  const std::array<z3::expr, 5> no_value = checker::proof::LevelSteps(a.Const(0), maximum);
  for (int32_t k = -5; k <= 5; ++k) {
    SCOPED_TRACE("creature level " + std::to_string(k));
    z3::solver solver(context);
    solver.add(maximum >= 1 && total <= maximum && -total <= maximum);
    const z3::expr stepped = checker::proof::TermFromSteps(a, k, context.bool_val(true), steps);
    const z3::expr direct =
        creast_u::TermOf(a, a.Const(k), creast_u::UserLevelOf(a, total, maximum));
    const z3::expr none = checker::proof::TermFromSteps(a, k, context.bool_val(false), no_value);
    solver.add(stepped != direct || none != 0);
    EXPECT_EQ(solver.check(), z3::unsat);
  }
}

}  // namespace

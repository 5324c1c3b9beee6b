// The verdict of an answer sheet as solver terms: the walk (walk_model.h), the user's levels,
// every creature's score and the ranking, stated with profiles/'s one scoring rule.
//
// A copy of the model is the verdict of one sheet, given by its literals (Boolean terms, one
// per literal of the walk); the solver gets the definitions that tie the copy's totals, group
// maxima and scores to them. Two copies that share all literals but those of one question are
// two sheets that differ only in its answer; the second copy then shares the first's terms
// for every group that question does not move.
//
// Where wraps() of the walk is false, the terms are integers (Z3Integers) and the user's level
// is stated as five conditions, level >= L exactly when 5 * total >= L * maximum (LevelSteps),
// which are linear in the total and the maximum; a creature's term is then TermOf at level 0
// plus the change at each step taken (TermFromSteps). Both equal the templates' UserLevelOf and
// TermOf whenever |total| <= maximum and maximum >= 1, which the walk guarantees (the tests
// prove it). Otherwise every term is a 32-bit vector (Z3Bits32) and the templates are taken as
// they are, wrapping as createst does.
#pragma once

#include <z3++.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checker/proof/walk_model.h"
#include "checker/proof/z3_arithmetic.h"

namespace checker::proof {

// The user's level steps: step L - 1 holds when 5 * total >= L * maximum, for L from 1 to 5.
std::array<z3::expr, 5> LevelSteps(const z3::expr& total, const z3::expr& maximum);

// A creature's term on a stat where it has level k: 0 when the user has no value there (has is
// false, and then no step holds), otherwise TermOf(k, 0) plus, for each step L that holds,
// TermOf(k, L) - TermOf(k, L - 1).
z3::expr TermFromSteps(const Z3Integers& a, int32_t k, const z3::expr& has,
                       const std::array<z3::expr, 5>& steps);

class VerdictModel {
 public:
  VerdictModel(z3::context& context, const WalkModel& walk);

  // One sheet's verdict.
  struct Copy {
    std::vector<z3::expr> literals;                  // by literal
    std::vector<std::vector<z3::expr>> group_score;  // by group, then creature
    std::vector<z3::expr> score;                     // by creature: an unknown of the solver
  };

  // Fresh literals for every literal of the walk, and the constraint that exactly one of each
  // question's holds, added to solver.
  std::vector<z3::expr> NewLiterals(z3::solver& solver);
  // Fresh literals for question q (a ChoiceQuestion), replacing its literals in literals, with
  // the constraints that exactly one holds and that the choice differs from the one before.
  std::vector<z3::expr> OtherAnswer(z3::solver& solver, const std::vector<z3::expr>& literals,
                                    std::size_t q);
  // The condition that literal (-1: a free question's) is chosen.
  z3::expr Chosen(const std::vector<z3::expr>& literals, int32_t literal) const;

  // Adds to solver the copy for literals. With base, only the groups that ChoiceQuestion q
  // moves are made anew; the others are base's.
  Copy AddCopy(z3::solver& solver, std::vector<z3::expr> literals, const Copy* base = nullptr,
               int32_t q = -1);

  // Creature c scores above 0; c ranks before other (RanksBefore); c is dominant.
  z3::expr Positive(const Copy& copy, int32_t c);
  z3::expr RanksBefore(const Copy& copy, int32_t c, int32_t other);
  z3::expr Dominant(const Copy& copy, int32_t c);

  bool bits() const { return bits_; }

 private:
  // A name no other unknown of the model has.
  std::string Name(const char* what);
  std::size_t QuestionOfLiteral(int32_t literal) const;
  // A number, and a fresh unknown, in the model's arithmetic.
  z3::expr Value(int64_t value) const;
  z3::expr Unknown(const char* what);
  // A fresh condition that holds exactly when condition does.
  z3::expr Indicator(z3::solver& solver, const z3::expr& condition);
  // The running totals of plain stat s before each of its moves, and its total (the last).
  std::vector<z3::expr> Chain(z3::solver& solver, int32_t s, const std::vector<z3::expr>& literals);
  // The running total before plus what the chosen choice adds in move: its running sum at
  // position (-1: all of it).
  z3::expr After(const z3::expr& before, const Move& move, int32_t position,
                 const std::vector<z3::expr>& literals);
  // A fresh unknown equal to term, which lies within bounds, unless term is a number or an
  // unknown already.
  z3::expr Named(z3::solver& solver, const z3::expr& term, const char* what, const Bounds& bounds);
  // Whether the user has a value on plain stat s.
  z3::expr Has(int32_t s, const std::vector<z3::expr>& literals);
  bool Scores(const GroupWalk& group) const;
  std::vector<z3::expr> AddGroup(z3::solver& solver, int32_t g,
                                 const std::vector<z3::expr>& literals);
  std::vector<z3::expr> AddGroupBits(z3::solver& solver, int32_t g,
                                     const std::vector<z3::expr>& literals);
  // The user's running totals on an unplain stat, step by step: its total, whether it has a
  // value, and the magnitude reached at each step (0 at steps not taken).
  struct Run {
    z3::expr total;
    z3::expr has;
    std::vector<z3::expr> reached;
  };
  Run AddRun(z3::solver& solver, int32_t s, const std::vector<z3::expr>& literals);
  // The running totals of a group's stats: the runs of its unplain stats and the chains of its
  // plain ones, by stat.
  struct GroupTotals {
    std::vector<std::optional<Run>> runs;
    std::vector<std::vector<z3::expr>> chains;
  };
  GroupTotals AddTotals(z3::solver& solver, const GroupWalk& group,
                        const std::vector<z3::expr>& literals);

  z3::context& context_;
  const WalkModel& walk_;
  bool bits_;
  int64_t names_ = 0;                               // copies and literals made, for fresh names
  std::vector<std::vector<int32_t>> moved_groups_;  // by ChoiceQuestion: the groups it moves
};

}  // namespace checker::proof

/*
 * Turns the loaded tables' walk into Z3 constraints over the answers of a sheet. NewLiterals makes
 * the booleans for the choices, and AddCopy builds on them: for each group it forms the stats'
 * totals, the group maximum and the creatures' terms, then sums these into one score per creature.
 * Positive, RanksBefore and Dominant read the scores and only return conditions, which the caller
 * has to assert. One flag, bits_, settles for the whole model whether numbers are integers or
 * 32-bit vectors. Helpers add defining constraints to the solver they are given, so a copy is
 * meaningful only in that solver.
 */
#include "checker/proof/verdict_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "profiles/profile_tables.h"
#include "profiles/scoring_rule.h"

namespace checker::proof {

// The user's level as five yes-or-no steps: step n holds when 5 * total >= n * maximum, so the
// level is the number of steps that hold. With total 5 and maximum 8, 25 reaches 8, 16 and 24 but
// not 32 or 40: level 3. Multiplying avoids a division in the solver.
std::array<z3::expr, 5> LevelSteps(const z3::expr& total, const z3::expr& maximum) {
  const z3::expr five = 5 * total;
  return {five >= maximum, five >= 2 * maximum, five >= 3 * maximum, five >= 4 * maximum,
          five >= 5 * maximum};
}

// Writes the term as its value at level 0 plus the change at each step that holds. For k = 3 the
// terms at levels 0 to 5 are 2, 3, 4, 5, 4, 3; at level 4 the sum is 2 + 1 + 1 + 1 - 1 = 4. Only
// the first part depends on has, so the steps passed in must all be false when the stat has no
// value, or the result would not be 0.
z3::expr TermFromSteps(const Z3Integers& a, int32_t k, const z3::expr& has,
                       const std::array<z3::expr, 5>& steps) {
  creast_u::Wrapped32 rule;
  int32_t before = creast_u::TermOf(rule, k, 0);
  z3::expr_vector term(a.context());
  term.push_back(z3::ite(has, a.Const(before), a.Const(0)));
  for (int32_t level = 1; level <= 5; ++level) {
    const int32_t at = creast_u::TermOf(rule, k, level);
    // A level that leaves the term unchanged needs no part in the sum.
    if (at != before) term.push_back(z3::ite(steps[level - 1], a.Const(at - before), a.Const(0)));
    before = at;
  }
  return z3::sum(term);
}

// Notes for each question the groups whose stats its choices touch, each group once. AddCopy
// relies on this to rebuild only those groups when a single answer changes.
VerdictModel::VerdictModel(z3::context& context, const WalkModel& walk)
    : context_(context), walk_(walk), bits_(walk.wraps()) {
  const std::vector<ChoiceQuestion>& questions = walk.questions();
  moved_groups_.resize(questions.size());
  for (int32_t s = 0; s < static_cast<int32_t>(walk.stats().size()); ++s) {
    const int32_t g = creast_u::Stats[s].group;
    for (int32_t literal : walk.stats()[s].touching) {
      std::vector<int32_t>& groups = moved_groups_[QuestionOfLiteral(literal)];
      if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
  }
}

// Finds the first question that starts after the literal and steps back one, so questions must be
// sorted by first_literal. With starts 0, 4 and 7, literal 5 stops at the third question and gives
// index 1.
std::size_t VerdictModel::QuestionOfLiteral(int32_t literal) const {
  const std::vector<ChoiceQuestion>& questions = walk_.questions();
  const auto after =
      std::upper_bound(questions.begin(), questions.end(), literal,
                       [](int32_t l, const ChoiceQuestion& q) { return l < q.first_literal; });
  return static_cast<std::size_t>(after - questions.begin()) - 1;
}

// Z3 treats two constants of the same name and sort as one, so the counter is what keeps the
// unknowns of different stats and copies apart.
std::string VerdictModel::Name(const char* what) { return what + std::to_string(names_++); }

z3::expr VerdictModel::Value(int64_t value) const {
  return bits_ ? context_.bv_val(value, 32) : context_.int_val(value);
}

z3::expr VerdictModel::Unknown(const char* what) {
  return bits_ ? context_.bv_const(Name(what).c_str(), 32) : context_.int_const(Name(what).c_str());
}

// The equality binds both ways: the indicator is true exactly when the condition holds, so it can
// replace the condition in either polarity.
z3::expr VerdictModel::Indicator(z3::solver& solver, const z3::expr& condition) {
  z3::expr indicator = context_.bool_const(Name("i").c_str());
  solver.add(indicator == condition);
  return indicator;
}

namespace {

// Exactly one of choices holds.
void ExactlyOne(z3::solver& solver, const std::vector<z3::expr>& choices) {
  // The context is taken from the first choice, so choices must not be empty.
  z3::expr_vector any(choices.front().ctx());
  for (const z3::expr& choice : choices) any.push_back(choice);
  solver.add(z3::mk_or(any));
  // At most one: each pair is excluded, which for 4 choices adds 6 constraints.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    for (std::size_t k = i + 1; k < choices.size(); ++k) solver.add(!(choices[i] && choices[k]));
  }
}

}  // namespace

// Literals are appended question by question, choice by choice, because the rest of the model
// finds choice k of a question at first_literal + k.
std::vector<z3::expr> VerdictModel::NewLiterals(z3::solver& solver) {
  std::vector<z3::expr> literals;
  for (const ChoiceQuestion& question : walk_.questions()) {
    std::vector<z3::expr> choices;
    choices.reserve(static_cast<std::size_t>(question.count));
    for (int32_t k = 0; k < question.count; ++k) {
      choices.push_back(context_.bool_const(Name("x").c_str()));
    }
    ExactlyOne(solver, choices);
    literals.insert(literals.end(), choices.begin(), choices.end());
  }
  return literals;
}

// Copies the sheet and gives only question q fresh literals, so both sheets agree on everything
// else. Expects literals to have exactly one choice of q set already, as NewLiterals ensures.
std::vector<z3::expr> VerdictModel::OtherAnswer(z3::solver& solver,
                                                const std::vector<z3::expr>& literals,
                                                std::size_t q) {
  std::vector<z3::expr> other = literals;
  const ChoiceQuestion& question = walk_.questions()[q];
  std::vector<z3::expr> choices;
  for (int32_t k = 0; k < question.count; ++k) {
    const std::size_t l =
        static_cast<std::size_t>(question.first_literal) + static_cast<std::size_t>(k);
    other[l] = context_.bool_const(Name("y").c_str());
    choices.push_back(other[l]);
    // No choice may be taken on both sheets, which forces the answers to differ. For a question
    // with a single choice this contradicts the two exactly-one rules, so the solver finds no
    // pair.
    solver.add(!(literals[l] && other[l]));
  }
  ExactlyOne(solver, choices);
  return other;
}

// A negative literal marks a step that applies on every sheet.
z3::expr VerdictModel::Chosen(const std::vector<z3::expr>& literals, int32_t literal) const {
  return literal < 0 ? context_.bool_val(true) : literals[static_cast<std::size_t>(literal)];
}

// Entry m is the total before move m and the last entry the final total, so there is one entry
// more than there are moves. The peaks in AddGroup depend on this indexing.
std::vector<z3::expr> VerdictModel::Chain(z3::solver& solver, int32_t s,
                                          const std::vector<z3::expr>& literals) {
  // Each running total is the one before plus what the chosen choice adds: a few terms each.
  std::vector<z3::expr> chain = {Value(0)};
  for (const Move& move : walk_.stats()[s].moves) {
    chain.push_back(Named(solver, After(chain.back(), move, -1, literals), "t", move.after));
  }
  return chain;
}

// The total once the move has run up to position, or to its end when position is negative. If a
// choice's sums are 2, 5, 4, position 1 adds 5, position -1 adds 4, and position 7 is cut to the
// last entry, 4.
z3::expr VerdictModel::After(const z3::expr& before, const Move& move, int32_t position,
                             const std::vector<z3::expr>& literals) {
  z3::expr_vector sum(context_);
  sum.push_back(before);
  for (std::size_t k = 0; k < move.sums.size(); ++k) {
    const std::vector<int64_t>& sums = move.sums[k];
    if (sums.empty()) continue;
    const int64_t value = position < 0
                              ? sums.back()
                              : sums[std::min(static_cast<std::size_t>(position), sums.size() - 1)];
    if (move.question < 0) {
      sum.push_back(Value(value));
      continue;
    }
    const int32_t literal =
        walk_.questions()[move.question].first_literal + static_cast<int32_t>(k);
    // Exactly one choice of a question is set, so at most one of these parts differs from 0.
    sum.push_back(z3::ite(literals[literal], Value(value), Value(0)));
  }
  // z3::sum builds an arithmetic sum, so bit-vectors are added one by one.
  if (bits_) {
    z3::expr all = sum[0];
    for (int i = 1; i < static_cast<int>(sum.size()); ++i) all = all + sum[i];
    return all;
  }
  // When the move adds nothing, the earlier total comes back as it is, and Named then needs no new
  // unknown for it.
  return sum.size() == 1 ? sum[0] : z3::sum(sum);
}

// Gives a compound term a name, so that later terms refer to one unknown instead of repeating the
// whole expression. The bounds must hold on every sheet: they are asserted, and too narrow a range
// would rule out real sheets and make a proof wrong.
z3::expr VerdictModel::Named(z3::solver& solver, const z3::expr& term, const char* what,
                             const Bounds& bounds) {
  if (term.is_numeral() || term.is_const()) return term;
  z3::expr named = Unknown(what);
  solver.add(named == term);
  if (!bits_) solver.add(named >= Value(bounds.low) && named <= Value(bounds.high));
  return named;
}

z3::expr VerdictModel::Has(int32_t s, const std::vector<z3::expr>& literals) {
  const StatWalk& stat = walk_.stats()[s];
  if (stat.always) return context_.bool_val(true);
  // With no touching literal the disjunction is empty and therefore false: the stat has no value.
  z3::expr_vector any(context_);
  for (int32_t literal : stat.touching) any.push_back(literals[literal]);
  return z3::mk_or(any);
}

// Follows an unplain stat step by step, since its total cannot be taken as a simple sum. The run
// starts at NoValue and keeps it until a step applies; it has a value at the end only if it then
// differs from NoValue.
VerdictModel::Run VerdictModel::AddRun(z3::solver& solver, int32_t s,
                                       const std::vector<z3::expr>& literals) {
  // As ApplySelections adds each value: a total that reads as no value starts again from 0.
  const z3::expr none = Value(creast_u::NoValue), zero = Value(0);
  z3::expr run = none;
  std::vector<z3::expr> reached;
  for (const Step& step : walk_.stats()[s].steps) {
    const z3::expr applied = Chosen(literals, step.literal);
    const z3::expr next = z3::ite(run == none, zero, run) + Value(step.value);
    const z3::expr after = Unknown("r");
    solver.add(after == z3::ite(applied, next, run));
    if (!bits_) {
      const int64_t reach = walk_.stats()[s].reach;
      // The upper bound has to admit NoValue, which the run holds before any step applies, even
      // where reach is smaller.
      solver.add(after >= Value(-reach) &&
                 after <= Value(std::max<int64_t>(reach, creast_u::NoValue)));
    }
    const z3::expr magnitude =
        bits_ ? Z3Bits32(context_).Abs(after) : Z3Integers(context_).Abs(after);
    // A skipped step counts as 0; otherwise the magnitude of NoValue itself could raise the group
    // maximum.
    reached.push_back(z3::ite(applied, magnitude, zero));
    run = after;
  }
  return Run{run, run != none, std::move(reached)};
}

bool VerdictModel::Scores(const GroupWalk& group) const {
  return std::any_of(group.stats.begin(), group.stats.end(),
                     [&](int32_t s) { return walk_.Scored(s); });
}

// Both lists are indexed by the stat's number in the whole table, but only this group's entries
// are filled: runs for unplain stats, chains for plain ones. Reading the other kind for a stat
// finds nothing there.
VerdictModel::GroupTotals VerdictModel::AddTotals(z3::solver& solver, const GroupWalk& group,
                                                  const std::vector<z3::expr>& literals) {
  GroupTotals totals;
  totals.runs.resize(walk_.stats().size());
  for (int32_t s : group.unplain) totals.runs[s] = AddRun(solver, s, literals);
  totals.chains.resize(walk_.stats().size());
  for (int32_t s : group.stats) {
    if (walk_.stats()[s].plain) totals.chains[s] = Chain(solver, s, literals);
  }
  return totals;
}

// Each creature's score from this group alone, in integers. A group without a scored stat gives
// zeros and adds no constraints.
std::vector<z3::expr> VerdictModel::AddGroup(z3::solver& solver, int32_t g,
                                             const std::vector<z3::expr>& literals) {
  const GroupWalk& group = walk_.groups()[g];
  Z3Integers a(context_);
  std::vector<z3::expr> score(static_cast<std::size_t>(walk_.creatures()), a.Const(0));
  if (!Scores(group)) return score;
  const GroupTotals totals = AddTotals(solver, group, literals);
  const std::vector<std::optional<Run>>& runs = totals.runs;
  const std::vector<std::vector<z3::expr>>& chains = totals.chains;

  // The group maximum: the largest of the floor, the peaks and the magnitudes reached on the
  // unplain stats.
  std::vector<z3::expr> reached;
  for (int32_t s : group.unplain) {
    // A stat that cannot get past the floor never raises the maximum, so its magnitudes are left
    // out.
    if (walk_.stats()[s].reach <= group.floor) continue;
    reached.insert(reached.end(), runs[s]->reached.begin(), runs[s]->reached.end());
  }
  auto peak = [&](const Peak& p) {
    const Move& move = walk_.stats()[p.stat].moves[p.move];
    // Starts from the total before the move and adds the part up to the peak's position; a
    // negative sign turns a low point into its magnitude.
    const z3::expr run = After(chains[p.stat][p.move], move, p.position, literals);
    return p.sign > 0 ? run : -run;
  };
  std::optional<z3::expr> maximum;
  // Without candidates the floor is the maximum, and a lone peak that never falls below the floor
  // is the maximum itself. Only the remaining cases need an unknown.
  if (group.peaks.empty() && reached.empty()) {
    maximum = a.Const(group.floor);
  } else if (group.peaks.size() == 1 && reached.empty() &&
             group.peaks[0].bounds.low >= group.floor) {
    maximum = peak(group.peaks[0]);
  } else {
    maximum = context_.int_const(Name("max").c_str());
    const z3::expr& m = *maximum;
    solver.add(m >= a.Const(group.maximum.low) && m <= a.Const(group.maximum.high));
    z3::expr_vector reaches(context_);
    reaches.push_back(m <= a.Const(group.floor));
    // The maximum is at least every candidate and at most one of them, which leaves only the
    // largest. With floor 10 and peaks 7 and 12 it must be 12.
    auto at_least = [&](const z3::expr& magnitude) {
      solver.add(m >= magnitude);
      reaches.push_back(m <= magnitude);
    };
    for (const Peak& p : group.peaks) at_least(peak(p));
    for (const z3::expr& r : reached) at_least(r);
    solver.add(z3::mk_or(reaches));
  }

  const Bounds most = group.maximum;
  for (int32_t s : group.stats) {
    if (!walk_.Scored(s)) continue;
    const StatWalk& stat = walk_.stats()[s];
    const z3::expr total = stat.plain ? chains[s].back() : runs[s]->total;
    const z3::expr has = stat.plain ? Has(s, literals) : runs[s]->has;
    const Bounds t = stat.plain ? stat.total_bounds : Bounds{-stat.reach, stat.reach};
    const std::array<z3::expr, 5> exact = LevelSteps(total, *maximum);
    std::vector<z3::expr> steps;
    for (int32_t level = 1; level <= 5; ++level) {
      // Decided by the bounds, or an indicator of its own that every creature's term shares.
      if (5 * t.high < level * most.low) {
        steps.push_back(context_.bool_val(false));
      } else if (stat.plain && 5 * t.low >= level * most.high) {
        steps.push_back(context_.bool_val(true));
      } else {
        // For an unplain stat, has guards the comparison, because a total of NoValue could
        // otherwise pass as a high level.
        steps.push_back(
            Indicator(solver, stat.plain ? exact[level - 1] : runs[s]->has && exact[level - 1]));
      }
    }
    // z3::expr has no default constructor, so the steps are gathered in a vector before they fill
    // the array.
    const std::array<z3::expr, 5> taken = {steps[0], steps[1], steps[2], steps[3], steps[4]};
    for (int32_t c = 0; c < walk_.creatures(); ++c) {
      const std::optional<int32_t> k = walk_.CreatureLevel(c, s);
      if (k) score[c] = score[c] + TermFromSteps(a, *k, has, taken);
    }
  }
  return score;
}

// The counterpart of AddGroup for tables that can wrap. It builds the level and the terms with the
// scoring rule's own functions on 32-bit vectors, and decides no step from bounds.
std::vector<z3::expr> VerdictModel::AddGroupBits(z3::solver& solver, int32_t g,
                                                 const std::vector<z3::expr>& literals) {
  const GroupWalk& group = walk_.groups()[g];
  Z3Bits32 a(context_);
  std::vector<z3::expr> score(static_cast<std::size_t>(walk_.creatures()), a.Const(0));
  if (!Scores(group)) return score;
  const GroupTotals totals = AddTotals(solver, group, literals);
  const std::vector<std::optional<Run>>& runs = totals.runs;
  const std::vector<std::vector<z3::expr>>& chains = totals.chains;

  // The group maximum as ApplySelections raises it: to a magnitude greater than it (the
  // magnitude of -2147483648 stays negative, so it never does). A peak of a plain stat never
  // wraps.
  z3::expr maximum = a.Const(static_cast<int32_t>(group.floor));
  auto raise = [&](const z3::expr& magnitude) {
    // The > of z3::expr compares bit-vectors as signed numbers, as this rule needs.
    maximum = z3::ite(magnitude > maximum, magnitude, maximum);
  };
  for (const Peak& peak : group.peaks) {
    const Move& move = walk_.stats()[peak.stat].moves[peak.move];
    const z3::expr run = After(chains[peak.stat][peak.move], move, peak.position, literals);
    raise(peak.sign > 0 ? run : -run);
  }
  for (int32_t s : group.unplain) {
    if (walk_.stats()[s].reach <= group.floor) continue;
    for (const z3::expr& r : runs[s]->reached) raise(r);
  }
  // Naming the maximum keeps the nested choices in one place instead of repeating them in each
  // stat's level.
  const z3::expr m = Unknown("max");
  solver.add(m == maximum);

  for (int32_t s : group.stats) {
    if (!walk_.Scored(s)) continue;
    const StatWalk& stat = walk_.stats()[s];
    const z3::expr total = stat.plain ? chains[s].back() : runs[s]->total;
    const z3::expr has = stat.plain ? Has(s, literals) : runs[s]->has;
    // One level per stat, shared by the terms of all creatures.
    const z3::expr level = Unknown("u");
    solver.add(level == creast_u::UserLevelOf(a, total, m));
    for (int32_t c = 0; c < walk_.creatures(); ++c) {
      const std::optional<int32_t> k = walk_.CreatureLevel(c, s);
      if (!k) continue;
      const z3::expr term = creast_u::TermOf(a, a.Const(*k), level);
      score[c] = Z3Bits32::Add(score[c], Z3Bits32::Select(has, term, a.Const(0)));
    }
  }
  return score;
}

// Builds the scores for one sheet. With a base, literals may differ from the base's only in
// question q, because groups that q does not touch take over the base's scores unchanged. Without
// a base every group is built and q is not read.
VerdictModel::Copy VerdictModel::AddCopy(z3::solver& solver, std::vector<z3::expr> literals,
                                         const Copy* base, int32_t q) {
  Copy copy;
  copy.literals = std::move(literals);
  const auto groups = walk_.groups().size();
  for (std::size_t g = 0; g < groups; ++g) {
    const bool again =
        base == nullptr || std::find(moved_groups_[q].begin(), moved_groups_[q].end(),
                                     static_cast<int32_t>(g)) != moved_groups_[q].end();
    if (!again) {
      copy.group_score.push_back(base->group_score[g]);
    } else if (bits_) {
      copy.group_score.push_back(AddGroupBits(solver, static_cast<int32_t>(g), copy.literals));
    } else {
      copy.group_score.push_back(AddGroup(solver, static_cast<int32_t>(g), copy.literals));
    }
  }
  for (int32_t c = 0; c < walk_.creatures(); ++c) {
    z3::expr_vector terms(context_);
    for (std::size_t g = 0; g < groups; ++g) terms.push_back(copy.group_score[g][c]);
    const z3::expr score = Unknown("score");
    if (bits_) {
      z3::expr sum = Value(0);
      for (int i = 0; i < static_cast<int>(terms.size()); ++i) sum = sum + terms[i];
      solver.add(score == sum);
    } else {
      solver.add(score == z3::sum(terms));
      // Each term lies between the least and the most of 5 - |k - u| over u in 0..5, and 0.
      Bounds b;
      for (int32_t st = 0; st < static_cast<int32_t>(walk_.stats().size()); ++st) {
        const std::optional<int32_t> k = walk_.CreatureLevel(c, st);
        if (!k || !walk_.Scored(st)) continue;
        const int64_t level = *k;
        // The lowest term is at the level farthest from k. For k = 7 that is level 0, giving 5 - 7
        // = -2; for k = 1 it is level 5, giving 1, so the 0 of a stat without a value is the
        // lower.
        b.low += std::min<int64_t>(0, 5 - std::max(std::abs(level), std::abs(level - 5)));
        b.high += 5;
      }
      solver.add(score >= Value(b.low) && score <= Value(b.high));
    }
    copy.score.push_back(score);
  }
  return copy;
}

z3::expr VerdictModel::Positive(const Copy& copy, int32_t c) {
  if (bits_) {
    Z3Bits32 a(context_);
    return Z3Bits32::Greater(copy.score[c], a.Const(0));
  }
  Z3Integers a(context_);
  return Z3Integers::Greater(copy.score[c], a.Const(0));
}

// The creatures' indices go in along with their scores, since on equal scores the one listed
// earlier ranks first.
z3::expr VerdictModel::RanksBefore(const Copy& copy, int32_t c, int32_t other) {
  if (bits_) {
    Z3Bits32 a(context_);
    return creast_u::RanksBefore(a, c, copy.score[c], other, copy.score[other]);
  }
  Z3Integers a(context_);
  return creast_u::RanksBefore(a, c, copy.score[c], other, copy.score[other]);
}

// Requires a score above 0 as well as ranking before every other creature, so a sheet on which
// nobody scores above 0 has no dominant creature.
z3::expr VerdictModel::Dominant(const Copy& copy, int32_t c) {
  z3::expr_vector all(context_);
  all.push_back(Positive(copy, c));
  for (int32_t other = 0; other < walk_.creatures(); ++other) {
    if (other != c) all.push_back(RanksBefore(copy, c, other));
  }
  return z3::mk_and(all);
}

}  // namespace checker::proof

// Scoring the neighbours of a base sheet: SheetScorer's SetBase and ScoreNeighbour, and their
// fine forms.
#include <algorithm>
#include <limits>

#include "checker/analysis/sheet_scorer.h"
#include "profiles/creast_u.h"
#include "runtime/wrap32.h"

namespace checker {
namespace sheet_scorer_detail {
namespace {

using creast_u::NoValue;

// One term of CreatureScore, as whole-sheet scoring computes it lane by lane.
uint32_t Term(int32_t level, int32_t has_value, int32_t user_level, int32_t user_has) {
  uint32_t d = static_cast<uint32_t>(level) - static_cast<uint32_t>(user_level);
  uint32_t sign = static_cast<uint32_t>(static_cast<int32_t>(d) >> 31);
  uint32_t distance = (d ^ sign) - sign;
  return (5u - distance) & static_cast<uint32_t>(has_value) & static_cast<uint32_t>(user_has);
}

// The fine scores count in units of 1/65536 of a point.
constexpr int64_t kFineUnit = 65536;

// The same term with the user's level unrounded, in fine units; no wrapping.
int64_t FineTerm(int32_t level, int32_t has_value, int64_t fine_user_level, int32_t user_has) {
  if (has_value == 0 || user_has == 0) return 0;
  int64_t d = int64_t{level} * kFineUnit - fine_user_level;
  return 5 * kFineUnit - (d < 0 ? -d : d);
}

// The user's level on a stat with total and group maximum most (at least 1), as ScoreWide
// works it out (ScoreNarrow's is the same wherever it is used), and the unrounded one.
int32_t UserLevel(int32_t total, int32_t most) {
  return total != NoValue ? creast_u::UserLevel(total, most) : 0;
}
int64_t FineUserLevel(int32_t total, int32_t most) {
  return total != NoValue && total > 0 ? int64_t{total} * 5 * kFineUnit / most : 0;
}

// The values that the option chosen at step adds to its stat: step_values.items[from] up to
// step_values.items[to].
struct ValueRun {
  int32_t from;
  int32_t to;
};
ValueRun ValuesOf(const Tables& t, const StatStep& step, uint8_t chosen) {
  const std::size_t row = static_cast<std::size_t>(step.first_row) + chosen;
  return ValueRun{t.step_values.begin[row], t.step_values.begin[row + 1]};
}

// Redoes stat s's running total over the base sheet's choices, with question j's answer taken
// as choice (j past the last for none), into total and peak (the largest magnitude reached, at
// least 1). As ApplyChoices adds the effects on s: its running total starts again from 0
// whenever it reads as no value.
void RunStat(const Tables& t, const BaseSheet& base, int32_t s, std::size_t j, uint8_t choice,
             int32_t& total, int32_t& peak) {
  int32_t run = NoValue, top = 1;
  for (int32_t k = t.stat_steps.begin[s]; k < t.stat_steps.begin[s + 1]; ++k) {
    const StatStep& step = t.stat_steps.items[k];
    const auto asked = static_cast<std::size_t>(step.asked);
    const ValueRun values = ValuesOf(t, step, asked == j ? choice : base.choices[asked]);
    for (int32_t v = values.from; v < values.to; ++v) {
      run = runtime::Add32(run == NoValue ? 0 : run, t.step_values.items[v]);
      top = std::max(top, runtime::Abs32(run));
    }
  }
  total = run;
  peak = top;
}

// The same for a plain stat whose step k is the changed question's, from what SetBase kept.
[[gnu::always_inline]] inline void RunPlainStat(const Tables& t, const BaseSheet& base, int32_t s,
                                                int32_t k, uint8_t choice, int32_t& total,
                                                int32_t& peak) {
  // Nothing wraps and nothing reads as no value on the way: the steps before k stay as they
  // were, and those after it move by the change in the step's sum.
  const StatStep& step = t.stat_steps.items[k];
  const int32_t* offsets = &t.step_values.begin[static_cast<std::size_t>(step.first_row)];
  const int32_t* values = t.step_values.items.data();
  const uint8_t was = base.choices[static_cast<std::size_t>(step.asked)];
  int32_t was_sum = 0;
  for (int32_t v = offsets[was]; v < offsets[was + 1]; ++v) was_sum += values[v];
  const int32_t before = base.step_run[k];
  int32_t run = before, top = base.step_peak[k];
  for (int32_t v = offsets[choice]; v < offsets[choice + 1]; ++v) {
    run += values[v];
    top = std::max(top, run < 0 ? -run : run);
  }
  const int32_t change = run - before - was_sum;
  if (base.after_high[k] >= base.after_low[k]) {
    top = std::max({top, base.after_high[k] + change, -(base.after_low[k] + change)});
  }
  const int32_t count =
      base.count[s] + (offsets[choice + 1] - offsets[choice]) - (offsets[was + 1] - offsets[was]);
  total = count == 0 ? NoValue : (base.count[s] == 0 ? 0 : base.total[s]) + change;
  peak = top;
}

// Stat s's running total over the base sheet as RunStat works it out, keeping what
// RunPlainStat needs; raises its group's maximum to its peak.
void RunBaseStat(const Tables& t, BaseSheet& base, int32_t s) {
  int32_t run = NoValue, top = 1, count = 0;
  const int32_t first = t.stat_steps.begin[s], last = t.stat_steps.begin[s + 1];
  for (int32_t k = first; k < last; ++k) {
    const StatStep& step = t.stat_steps.items[k];
    const ValueRun values = ValuesOf(t, step, base.choices[static_cast<std::size_t>(step.asked)]);
    base.step_run[k] = run == NoValue ? 0 : run;
    base.step_peak[k] = top;
    int32_t high = std::numeric_limits<int32_t>::min();
    int32_t low = std::numeric_limits<int32_t>::max();
    for (int32_t v = values.from; v < values.to; ++v) {
      run = runtime::Add32(run == NoValue ? 0 : run, t.step_values.items[v]);
      top = std::max(top, runtime::Abs32(run));
      high = std::max(high, run);
      low = std::min(low, run);
      ++count;
    }
    // For now the step's own extremes; made those of the steps after it below.
    base.after_high[k] = high;
    base.after_low[k] = low;
  }
  int32_t high = std::numeric_limits<int32_t>::min();
  int32_t low = std::numeric_limits<int32_t>::max();
  for (int32_t k = last - 1; k >= first; --k) {
    const int32_t step_high = base.after_high[k], step_low = base.after_low[k];
    base.after_high[k] = high;
    base.after_low[k] = low;
    high = std::max(high, step_high);
    low = std::min(low, step_low);
  }
  base.total[s] = run;
  base.peak[s] = top;
  base.count[s] = count;
  base.max[t.group[s]] = std::max(base.max[t.group[s]], top);
}

// Every stat's user level and terms on the base sheet, and the scores; with kFine, the fine
// ones too.
template <bool kFine>
void ScoreBase(const Tables& t, BaseSheet& base) {
  std::fill(base.sums.begin(), base.sums.end(), 0);
  if (kFine) std::fill(base.fine_scores.begin(), base.fine_scores.end(), 0);
  for (int32_t s = 0; s < t.stats; ++s) {
    const int32_t total = base.total[s], most = base.max[t.group[s]];
    const int32_t has = total == NoValue ? 0 : -1, level = UserLevel(total, most);
    base.has[s] = has;
    base.level[s] = level;
    const std::size_t row = static_cast<std::size_t>(s) * t.creatures;
    for (int32_t c = 0; c < t.creatures; ++c) {
      const uint32_t term = Term(t.level_by_stat[row + c], t.has_by_stat[row + c], level, has);
      base.terms[row + c] = term;
      base.sums[c] += term;
    }
    if (!kFine) continue;
    const int64_t fine_level = FineUserLevel(total, most);
    base.fine_level[s] = fine_level;
    for (int32_t c = 0; c < t.creatures; ++c) {
      int64_t term = FineTerm(t.level_by_stat[row + c], t.has_by_stat[row + c], fine_level, has);
      base.fine_terms[row + c] = term;
      base.fine_scores[c] += term;
    }
  }
  for (int32_t c = 0; c < t.creatures; ++c) base.scores[c] = static_cast<int32_t>(base.sums[c]);
}

template <bool kFine>
SheetOutcome SetBaseSheet(const Tables& t, BaseSheet& base, const uint8_t* choices) {
  base.choices.assign(choices, choices + t.asked.size());
  std::fill(base.max.begin(), base.max.end(), 1);
  for (int32_t s = 0; s < t.stats; ++s) RunBaseStat(t, base, s);
  ScoreBase<kFine>(t, base);
  return Rank(base.scores.data(), t.creatures);
}

// Starts a round of marks; marks of earlier rounds must never match, so before the round
// number wraps, they go.
void NewRound(NeighbourScratch& near) {
  if (near.round == std::numeric_limits<uint32_t>::max()) {
    std::fill(near.stat_mark.begin(), near.stat_mark.end(), 0);
    std::fill(near.group_mark.begin(), near.group_mark.end(), 0);
    near.round = 0;
  }
  ++near.round;
  near.touched_stats.clear();
  near.touched_groups.clear();
  near.changed.clear();
}

// The stats that question j's base option and choice move get their running totals redone;
// they and their groups are marked touched.
void RedoMovedStats(const Tables& t, const BaseSheet& base, NeighbourScratch& near, std::size_t j,
                    uint8_t choice) {
  const int32_t first = t.asked[j].first_option;
  for (int32_t o : {first + base.choices[j], first + choice}) {
    for (int32_t k = t.option_stats.begin[o]; k < t.option_stats.begin[o + 1]; ++k) {
      const auto [s, step] = t.option_stats.items[k];
      if (near.stat_mark[s] == near.round) continue;
      near.stat_mark[s] = near.round;
      near.touched_stats.push_back(s);
      if (t.plain[s]) {
        RunPlainStat(t, base, s, step, choice, near.new_total[s], near.new_peak[s]);
      } else {
        RunStat(t, base, s, j, choice, near.new_total[s], near.new_peak[s]);
      }
      const int32_t g = t.group[s];
      if (near.group_mark[g] == near.round) continue;
      near.group_mark[g] = near.round;
      near.touched_groups.push_back(g);
    }
  }
}

// Notes stat s as changed when its user level with total and group maximum most differs from
// the base sheet's (with kFine, its fine level too).
template <bool kFine>
[[gnu::always_inline]] inline void Consider(const BaseSheet& base, NeighbourScratch& near,
                                            int32_t s, int32_t total, int32_t most) {
  const int32_t has = total == NoValue ? 0 : -1, level = UserLevel(total, most);
  const int64_t fine_level = kFine ? FineUserLevel(total, most) : 0;
  if (has != base.has[s] || level != base.level[s] || (kFine && fine_level != base.fine_level[s])) {
    near.changed.push_back(ChangedStat{s, level, has, fine_level});
  }
}

// The stats whose level may change: those touched, and every stat of a group whose maximum
// changes.
template <bool kFine>
void FindChangedStats(const Tables& t, const BaseSheet& base, NeighbourScratch& near) {
  for (int32_t g : near.touched_groups) {
    int32_t most = 1;
    for (int32_t k = t.group_stats.begin[g]; k < t.group_stats.begin[g + 1]; ++k) {
      const int32_t s = t.group_stats.items[k];
      most = std::max(most, near.stat_mark[s] == near.round ? near.new_peak[s] : base.peak[s]);
    }
    near.new_max[g] = most;
    if (most == base.max[g]) continue;
    for (int32_t k = t.group_stats.begin[g]; k < t.group_stats.begin[g + 1]; ++k) {
      const int32_t s = t.group_stats.items[k];
      Consider<kFine>(base, near, s,
                      near.stat_mark[s] == near.round ? near.new_total[s] : base.total[s], most);
    }
  }
  for (int32_t s : near.touched_stats) {
    const int32_t g = t.group[s];
    if (near.new_max[g] == base.max[g]) {
      Consider<kFine>(base, near, s, near.new_total[s], near.new_max[g]);
    }
  }
}

// Each score moves from the base sheet's by the changed stats' terms.
template <bool kFine>
void MoveScores(const Tables& t, const BaseSheet& base, NeighbourScratch& near) {
  const int32_t creatures = t.creatures;
  uint32_t* sums = near.sums.data();
  for (int32_t c = 0; c < creatures; ++c) sums[c] = static_cast<uint32_t>(base.scores[c]);
  if (kFine) near.fine_scores = base.fine_scores;
  for (const ChangedStat& change : near.changed) {
    const std::size_t row = static_cast<std::size_t>(change.stat) * creatures;
    const int32_t* level = &t.level_by_stat[row];
    const int32_t* has_value = &t.has_by_stat[row];
    const uint32_t* before = &base.terms[row];
    const int32_t user_level = change.level, user_has = change.has;
    for (int32_t c = 0; c < creatures; ++c) {
      sums[c] += Term(level[c], has_value[c], user_level, user_has) - before[c];
    }
    if (!kFine) continue;
    const int64_t* fine_before = &base.fine_terms[row];
    for (int32_t c = 0; c < creatures; ++c) {
      near.fine_scores[c] +=
          FineTerm(level[c], has_value[c], change.fine_level, change.has) - fine_before[c];
    }
  }
  for (int32_t c = 0; c < creatures; ++c) near.scores[c] = static_cast<int32_t>(sums[c]);
}

template <bool kFine>
SheetOutcome ScoreNeighbourSheet(const Tables& t, const BaseSheet& base, NeighbourScratch& near,
                                 std::size_t j, uint8_t choice) {
  NewRound(near);
  near.question = j;
  near.choice = choice;
  RedoMovedStats(t, base, near, j, choice);
  FindChangedStats<kFine>(t, base, near);
  MoveScores<kFine>(t, base, near);
  return Rank(near.scores.data(), t.creatures);
}

// Makes the neighbour in near, scored with its fine scores, the base sheet: the changed
// answer, the running totals of the stats it touched, the maxima of their groups, and the
// levels and terms of the stats whose level changed.
SheetOutcome TakeNeighbourSheet(const Tables& t, BaseSheet& base, const NeighbourScratch& near) {
  base.choices[near.question] = near.choice;
  for (int32_t s : near.touched_stats) RunBaseStat(t, base, s);
  for (int32_t g : near.touched_groups) base.max[g] = near.new_max[g];
  for (const ChangedStat& change : near.changed) {
    const int32_t s = change.stat;
    base.level[s] = change.level;
    base.has[s] = change.has;
    base.fine_level[s] = change.fine_level;
    const std::size_t row = static_cast<std::size_t>(s) * t.creatures;
    for (int32_t c = 0; c < t.creatures; ++c) {
      const int32_t level = t.level_by_stat[row + c], has_value = t.has_by_stat[row + c];
      base.terms[row + c] = Term(level, has_value, change.level, change.has);
      base.fine_terms[row + c] = FineTerm(level, has_value, change.fine_level, change.has);
    }
  }
  base.scores = near.scores;
  base.fine_scores = near.fine_scores;
  return Rank(base.scores.data(), t.creatures);
}

}  // namespace

BaseSheet::BaseSheet(const Tables& tables)
    : choices(tables.asked.size(), 0),
      total(tables.stats, NoValue),
      peak(tables.stats, 1),
      level(tables.stats, 0),
      has(tables.stats, 0),
      max(creast_u::MaxStatGroups, 1),
      count(tables.stats, 0),
      step_run(tables.stat_steps.items.size(), 0),
      step_peak(tables.stat_steps.items.size(), 1),
      after_high(tables.stat_steps.items.size(), 0),
      after_low(tables.stat_steps.items.size(), 0),
      fine_level(tables.stats, 0),
      terms(static_cast<std::size_t>(tables.stats) * tables.creatures, 0),
      fine_terms(terms.size(), 0),
      sums(tables.creatures, 0),
      scores(tables.creatures, 0),
      fine_scores(tables.creatures, 0) {}

NeighbourScratch::NeighbourScratch(const Tables& tables)
    : stat_mark(tables.stats, 0),
      group_mark(creast_u::MaxStatGroups, 0),
      new_total(tables.stats, NoValue),
      new_peak(tables.stats, 1),
      new_max(creast_u::MaxStatGroups, 1),
      sums(tables.creatures, 0),
      scores(tables.creatures, 0),
      fine_scores(tables.creatures, 0) {}

}  // namespace sheet_scorer_detail

using sheet_scorer_detail::ScoreNeighbourSheet;
using sheet_scorer_detail::SetBaseSheet;
using sheet_scorer_detail::TakeNeighbourSheet;

SheetOutcome SheetScorer::SetBase(const uint8_t* choices) {
  return SetBaseSheet<false>(tables_, base_, choices);
}

SheetOutcome SheetScorer::SetFineBase(const uint8_t* choices) {
  return SetBaseSheet<true>(tables_, base_, choices);
}

SheetOutcome SheetScorer::ScoreNeighbour(std::size_t j, uint8_t choice) {
  return ScoreNeighbourSheet<false>(tables_, base_, near_, j, choice);
}

SheetOutcome SheetScorer::ScoreFineNeighbour(std::size_t j, uint8_t choice) {
  return ScoreNeighbourSheet<true>(tables_, base_, near_, j, choice);
}

SheetOutcome SheetScorer::TakeFineNeighbour() { return TakeNeighbourSheet(tables_, base_, near_); }

}  // namespace checker

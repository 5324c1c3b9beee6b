// The machinery behind SheetScorer (sheet_scorer.h), for the files that implement it and no
// other: the tables it works out once from the loaded tables, the working state of scoring a
// whole sheet, and the base sheet and scratch state of scoring its neighbours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "checker/checks/questionnaire_check.h"

namespace checker {

struct SheetOutcome;

namespace sheet_scorer_detail {

// The lanes of a vector register that every x86-64 processor has (16 bytes), 32-bit (wide) and
// 16-bit (narrow). The sums are taken two registers at a time, so the creature levels are
// padded to a multiple of two registers.
inline constexpr int32_t kWideLanes = 4;
inline constexpr int32_t kNarrowLanes = 8;

// Items laid out in runs, one for each key: the run of key k is items[begin[k]] up to
// items[begin[k + 1]].
template <typename T>
struct Runs {
  std::vector<int32_t> begin;
  std::vector<T> items;
};

// Lays items out in runs by their keys (keys[i], from 0 to key_count - 1, is that of items[i]),
// each run in the order of the items.
template <typename T>
Runs<T> Grouped(int32_t key_count, const std::vector<int32_t>& keys, const std::vector<T>& items) {
  Runs<T> runs;
  runs.begin.assign(static_cast<std::size_t>(key_count) + 1, 0);
  for (int32_t key : keys) ++runs.begin[static_cast<std::size_t>(key) + 1];
  for (int32_t k = 0; k < key_count; ++k) runs.begin[k + 1] += runs.begin[k];
  std::vector<int32_t> next(runs.begin.begin(), runs.begin.end() - 1);
  runs.items.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) runs.items[next[keys[i]]++] = items[i];
  return runs;
}

// An effect of an option, as whole-sheet scoring applies it.
struct PackedEffect {
  int16_t stat;
  int16_t group;
  int32_t value;
};

// A step of a stat: an asked question whose options move it. The values that its option i adds
// to the stat, in effect order, are the run of row first_row + i in Tables::step_values.
struct StatStep {
  int32_t asked;
  int32_t first_row;
};

// A stat that an option moves, and the step of that stat that the option's question is.
struct OptionStat {
  int32_t stat;
  int32_t step;
};

// What stays the same from sheet to sheet.
struct Tables {
  explicit Tables(std::vector<ListedQuestion> asked_questions);

  std::vector<ListedQuestion> asked;
  int32_t creatures;
  int32_t stats;
  std::vector<int32_t> group;  // by stat
  // By option, its effects in table order.
  Runs<PackedEffect> effects;
  // Whether the sums are taken in 16-bit lanes.
  bool narrow = true;

  // The creature levels by creature and by stat, padded with lanes that have no value: 32-bit
  // (wide) and 16-bit (narrow). "has" lanes are all ones where there is a value and 0
  // elsewhere.
  int32_t wide_stride, narrow_stride;
  std::vector<int32_t> level, has_value;
  std::vector<int16_t> level16, has_value16;

  // For the neighbours. By stat, its steps in sheet order; the values of the steps' options,
  // by row; by option, the stats it moves with their steps; by group, its stats. Creature
  // levels and "has" lanes by stat, then creature.
  Runs<StatStep> stat_steps;
  Runs<int32_t> step_values;
  Runs<OptionStat> option_stats;
  Runs<int32_t> group_stats;
  std::vector<int32_t> level_by_stat, has_by_stat;
  // By stat: whether no running total on it can reach 32000 in magnitude (the magnitudes of
  // all the values a key can add to it sum to less), so that it never reads as no value on the
  // way nor wraps: the running total is the plain sum of the values added so far.
  std::vector<uint8_t> plain;
};

// The working state of scoring a whole sheet: the user's profile on it (totals by stat, maxima
// by group), the user's levels and "has" lanes laid out as Tables' creature levels, and every
// creature's score.
struct SheetState {
  explicit SheetState(const Tables& tables);

  std::vector<int32_t> user_total, user_max;
  std::vector<int32_t> user_level, user_has;
  std::vector<int16_t> user_level16, user_has16;
  std::vector<int32_t> scores;
};

// The base sheet: its choices, each stat's total, peak (the largest magnitude its running
// total reached, at least 1), level, "has" and fine level and how many values were added to
// it, each group's maximum, and each stat's terms for every creature (by stat, then creature).
// By step, for plain stats: the running total and the peak before the step, and the largest
// and smallest running totals in the steps after it. The scores, and the sums they are taken
// in.
struct BaseSheet {
  explicit BaseSheet(const Tables& tables);

  std::vector<uint8_t> choices;
  std::vector<int32_t> total, peak, level, has, max, count;
  std::vector<int32_t> step_run, step_peak, after_high, after_low;
  std::vector<int64_t> fine_level;
  std::vector<uint32_t> terms;
  std::vector<int64_t> fine_terms;
  std::vector<uint32_t> sums;
  std::vector<int32_t> scores;
  std::vector<int64_t> fine_scores;
};

// A stat whose user level a changed answer changes, with its new level, "has" and fine level.
struct ChangedStat {
  int32_t stat;
  int32_t level;
  int32_t has;
  int64_t fine_level;
};

// The scratch state of scoring a neighbour: the answer changed, the stats and groups the changed
// answer touches (marked with the current round), their new totals, peaks and maxima; the stats
// whose level changes; the neighbour's scores, the sums they are taken in, and its fine scores.
struct NeighbourScratch {
  explicit NeighbourScratch(const Tables& tables);

  std::size_t question = 0;  // the changed answer: its question and the choice made
  uint8_t choice = 0;
  uint32_t round = 0;
  std::vector<uint32_t> stat_mark, group_mark;
  std::vector<int32_t> touched_stats, touched_groups;
  std::vector<int32_t> new_total, new_peak, new_max;
  std::vector<ChangedStat> changed;
  std::vector<uint32_t> sums;
  std::vector<int32_t> scores;
  std::vector<int64_t> fine_scores;
};

// The ranking of ComputeVerdict (creast_u::Ranking) over scores, one per creature.
SheetOutcome Rank(const int32_t* scores, int32_t creatures);

}  // namespace sheet_scorer_detail
}  // namespace checker

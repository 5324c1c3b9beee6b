// SheetScorer's tables (sheet_scorer_detail.h), worked out once from the loaded tables.
#include <cstdlib>

#include "checker/analysis/sheet_scorer_detail.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"

namespace checker::sheet_scorer_detail {
namespace {

using creast_u::NoValue;

// Adding block - 1 first lifts a partial block to a whole one: 37 with block 16 gives 52 / 16 * 16
// = 48, while 32 stays 32.
int32_t RoundUp(int32_t count, int32_t block) { return (count + block - 1) / block * block; }

std::vector<int32_t> GroupOfEachStat(int32_t stats) {
  std::vector<int32_t> group(stats);
  for (int32_t s = 0; s < stats; ++s) group[s] = creast_u::Stats[s].group;
  return group;
}

Runs<PackedEffect> EffectsByOption(const std::vector<int32_t>& group) {
  std::vector<int32_t> options;
  std::vector<PackedEffect> effects;
  for (int32_t e = 0; e < creaques::EffectCount; ++e) {
    const creaques::Effect& effect = creaques::Effects[e];
    options.push_back(effect.option);
    effects.push_back(PackedEffect{static_cast<int16_t>(effect.stat),
                                   static_cast<int16_t>(group[effect.stat]), effect.value});
  }
  return Grouped(creaques::OptionCount, options, effects);
}

// By stat: the sum of the magnitudes of all the effects on it that a key can choose, which no
// running total on it can go beyond.
std::vector<int64_t> ReachOfEachStat(const Tables& t) {
  // Every choosable option counts, though a sheet picks one per question, so this is a bound
  // rather than a total some sheet must reach: options worth 3 and -4 on one stat add 7. Widening
  // each value before abs keeps the lowest 32-bit value from overflowing.
  std::vector<int64_t> reach(t.stats, 0);
  for (const ListedQuestion& q : t.asked) {
    for (int32_t e = t.effects.begin[q.first_option];
         e < t.effects.begin[q.first_option + q.choosable]; ++e) {
      reach[t.effects.items[e].stat] += std::abs(int64_t{t.effects.items[e].value});
    }
  }
  return reach;
}

// Fills the creature levels in both layouts; a level beyond -5..5 rules the narrow lanes out.
void PlaceCreatureLevels(Tables& t) {
  // Everything starts as level 0 with has 0, and the padding at the end of each creature's row and
  // the stats without a value stay that way. The has lanes are masks: 0 blanks a term, and -1,
  // with all bits set, lets it through.
  t.level.assign(static_cast<std::size_t>(t.creatures) * t.wide_stride, 0);
  t.has_value.assign(t.level.size(), 0);
  t.level16.assign(static_cast<std::size_t>(t.creatures) * t.narrow_stride, 0);
  t.has_value16.assign(t.level16.size(), 0);
  for (int32_t c = 0; c < t.creatures; ++c) {
    for (int32_t s = 0; s < t.stats; ++s) {
      int32_t value = creast_u::CreatureValues[c][s];
      if (value == NoValue) continue;
      int32_t level = creast_u::Level(value, creast_u::CreatureGroupMax[c][t.group[s]]);
      const std::size_t wide = static_cast<std::size_t>(c) * t.wide_stride + s;
      const std::size_t narrow = static_cast<std::size_t>(c) * t.narrow_stride + s;
      t.level[wide] = level;
      t.has_value[wide] = -1;
      if (level < -5 || level > 5) t.narrow = false;
      t.level16[narrow] = static_cast<int16_t>(level);
      t.has_value16[narrow] = -1;
    }
  }
}

// By stat: the asked questions with a choosable option that moves it, in sheet order.
Runs<int32_t> QuestionsMovingEachStat(const Tables& t) {
  std::vector<int32_t> stats, questions;
  // Holds the last question noted for each stat, so a question whose options move a stat several
  // times is listed once; -1 matches no question.
  std::vector<int32_t> seen(t.stats, -1);
  for (std::size_t j = 0; j < t.asked.size(); ++j) {
    const ListedQuestion& q = t.asked[j];
    for (int32_t e = t.effects.begin[q.first_option];
         e < t.effects.begin[q.first_option + q.choosable]; ++e) {
      const int32_t stat = t.effects.items[e].stat;
      if (seen[stat] == static_cast<int32_t>(j)) continue;
      seen[stat] = static_cast<int32_t>(j);
      stats.push_back(stat);
      questions.push_back(static_cast<int32_t>(j));
    }
  }
  return Grouped(t.stats, stats, questions);
}

// The steps of every stat, the values of their options, and the stats that each option moves.
void BuildSteps(Tables& t) {
  const Runs<int32_t> moving = QuestionsMovingEachStat(t);
  std::vector<int32_t> step_stats, value_rows, moving_options;
  std::vector<StatStep> steps;
  std::vector<int32_t> values;
  std::vector<OptionStat> moved;
  int32_t rows = 0;
  for (int32_t s = 0; s < t.stats; ++s) {
    for (int32_t m = moving.begin[s]; m < moving.begin[s + 1]; ++m) {
      const ListedQuestion& q = t.asked[static_cast<std::size_t>(moving.items[m])];
      const auto step = static_cast<int32_t>(steps.size());
      step_stats.push_back(s);
      steps.push_back(StatStep{moving.items[m], rows});
      // Each step takes one row per choosable option, and options that leave s alone get an empty
      // one. ValuesOf can then find a row as first_row + chosen: with first_row 4 and three
      // options, choice 2 reads row 6 and the next step starts at row 7. The increment sits in the
      // loop header so that the continue below still uses up a row.
      for (int32_t o = q.first_option; o < q.first_option + q.choosable; ++o, ++rows) {
        bool moves = false;
        for (int32_t e = t.effects.begin[o]; e < t.effects.begin[o + 1]; ++e) {
          if (t.effects.items[e].stat != s) continue;
          value_rows.push_back(rows);
          // Values are kept apart, not summed, because the peak depends on the totals passed on
          // the way: 3 then -2, starting from 0, ends at 1 but peaks at 3.
          values.push_back(t.effects.items[e].value);
          moves = true;
        }
        if (!moves) continue;
        moving_options.push_back(o);
        moved.push_back(OptionStat{s, step});
      }
    }
  }
  // Stats were visited in ascending order, so steps already lie grouped by stat, and the step
  // numbers stored in moved serve as indexes into stat_steps.items. This needs Grouped to keep the
  // order of items with equal keys.
  t.stat_steps = Grouped(t.stats, step_stats, steps);
  t.step_values = Grouped(rows, value_rows, values);
  t.option_stats = Grouped(creaques::OptionCount, moving_options, moved);
}

Runs<int32_t> StatsOfEachGroup(const std::vector<int32_t>& group) {
  std::vector<int32_t> stats(group.size());
  for (std::size_t s = 0; s < group.size(); ++s) stats[s] = static_cast<int32_t>(s);
  return Grouped(creast_u::MaxStatGroups, group, stats);
}

// The creature levels and "has" lanes again, by stat, then creature.
void LevelsByStat(Tables& t) {
  const auto by_stat = static_cast<std::size_t>(t.stats) * t.creatures;
  t.level_by_stat.resize(by_stat);
  t.has_by_stat.resize(by_stat);
  for (int32_t s = 0; s < t.stats; ++s) {
    for (int32_t c = 0; c < t.creatures; ++c) {
      const std::size_t row = static_cast<std::size_t>(s) * t.creatures + c;
      t.level_by_stat[row] = t.level[static_cast<std::size_t>(c) * t.wide_stride + s];
      t.has_by_stat[row] = t.has_value[static_cast<std::size_t>(c) * t.wide_stride + s];
    }
  }
}

}  // namespace

// Members are initialised in the order the class declares them, so stats must be declared before
// group and the strides, and group before effects. The body's order matters too: the levels need
// the strides and groups, and LevelsByStat copies what PlaceCreatureLevels wrote.
Tables::Tables(std::vector<ListedQuestion> asked_questions)
    : asked(std::move(asked_questions)),
      creatures(creast_u::CreatureCount),
      stats(creast_u::StatCount),
      group(GroupOfEachStat(stats)),
      effects(EffectsByOption(group)),
      wide_stride(RoundUp(stats, 2 * kWideLanes)),
      narrow_stride(RoundUp(stats, 2 * kNarrowLanes)) {
  // Within kLargestSafeMagnitude, five times a total stays within 32 bits.
  const std::vector<int64_t> reach = ReachOfEachStat(*this);
  for (int64_t most : reach) {
    if (creast_u::BeyondSafeMagnitude(most)) narrow = false;
  }
  PlaceCreatureLevels(*this);

  plain.resize(stats);
  // A total that stays below NoValue in magnitude can neither wrap nor be mistaken for no value,
  // which RunPlainStat relies on when it shifts later totals by a difference. Other stats go
  // through RunStat step by step.
  for (int32_t s = 0; s < stats; ++s) plain[s] = reach[s] < NoValue;
  BuildSteps(*this);
  group_stats = StatsOfEachGroup(group);
  LevelsByStat(*this);
}

}  // namespace checker::sheet_scorer_detail

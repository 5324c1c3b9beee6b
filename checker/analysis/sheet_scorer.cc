#include "checker/analysis/sheet_scorer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "interview/answer_keys.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/wrap32.h"

namespace checker {
namespace {

using creast_u::NoValue;

// Lanes of the vector registers that every x86-64 processor has (16 bytes), taken two
// registers at a time.
using WideLanes = uint32_t __attribute__((vector_size(16)));
using WideSigned = int32_t __attribute__((vector_size(16)));
using NarrowLanes = int16_t __attribute__((vector_size(16)));
constexpr int32_t kWideLanes = 4;
constexpr int32_t kNarrowLanes = 8;

template <typename Vector, typename Element>
Vector Load(const Element* from) {
  Vector lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// 5 minus the distance between the levels where both have a value, else 0, wrapping.
WideLanes WideTerms(const int32_t* level, const int32_t* has_value, const int32_t* user_level,
                    const int32_t* user_has) {
  WideLanes d = Load<WideLanes>(level) - Load<WideLanes>(user_level);
  WideLanes sign = reinterpret_cast<WideLanes>(reinterpret_cast<WideSigned>(d) >> 31);
  WideLanes distance = (d ^ sign) - sign;
  return (5u - distance) & Load<WideLanes>(has_value) & Load<WideLanes>(user_has);
}

// The same for levels within -5..5, where nothing wraps.
NarrowLanes NarrowTerms(const int16_t* level, const int16_t* has_value, const int16_t* user_level,
                        const int16_t* user_has) {
  NarrowLanes d = Load<NarrowLanes>(level) - Load<NarrowLanes>(user_level);
  NarrowLanes sign = d >> 15;
  NarrowLanes distance = (d ^ sign) - sign;
  return (5 - distance) & Load<NarrowLanes>(has_value) & Load<NarrowLanes>(user_has);
}

int32_t RoundUp(int32_t count, int32_t block) { return (count + block - 1) / block * block; }

// One term of CreatureScore, as WideTerms computes it lane by lane.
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

}  // namespace

std::string SheetKeys(const std::vector<uint8_t>& choices) {
  std::string keys;
  for (uint8_t choice : choices) keys.push_back(interview::OptionKey(choice));
  return keys;
}

SheetOutcome PlaySheet(const std::vector<uint8_t>& choices) {
  creast_u::ResetUserProfile();
  creaques::ResetAnswers();
  std::size_t answered = 0;
  for (std::string_view question = creaques::NextQuestion(); !question.empty();
       question = creaques::NextQuestion()) {
    int32_t first = -1, count = 0, index = -1;
    for (std::string_view text = creaques::NextOption(index); !text.empty();
         text = creaques::NextOption(index)) {
      if (first == -1) first = index;
      ++count;
    }
    if (count == 0) continue;
    creaques::SelectOption(first + choices.at(answered++));
  }
  creaques::ApplySelections();
  creast_u::RezCrea verdict;
  creast_u::ComputeVerdict(verdict);
  return SheetOutcome{verdict.DominantIndex, verdict.SecondaryIndex};
}

SheetScorer::SheetScorer(std::vector<ListedQuestion> asked)
    : asked_(std::move(asked)),
      creatures_(creast_u::CreatureCount),
      stats_(creast_u::StatCount),
      effect_begin_(creaques::OptionCount + 1, 0),
      group_(stats_),
      user_total_(stats_, NoValue),
      user_max_(creast_u::MaxStatGroups, 1),
      wide_stride_(RoundUp(stats_, 2 * kWideLanes)),
      narrow_stride_(RoundUp(stats_, 2 * kNarrowLanes)),
      level_(static_cast<std::size_t>(creatures_) * wide_stride_, 0),
      has_value_(level_.size(), 0),
      user_level_(wide_stride_, 0),
      user_has_(wide_stride_, 0),
      level16_(static_cast<std::size_t>(creatures_) * narrow_stride_, 0),
      has_value16_(level16_.size(), 0),
      user_level16_(narrow_stride_, 0),
      user_has16_(narrow_stride_, 0),
      scores_(creatures_, 0) {
  for (int32_t s = 0; s < stats_; ++s) group_[s] = creast_u::Stats[s].group;

  for (int32_t e = 0; e < creaques::EffectCount; ++e) {
    const creaques::Effect& effect = creaques::Effects[e];
    ++effect_begin_[effect.option + 1];
    effects_.push_back(PackedEffect{static_cast<int16_t>(effect.stat),
                                    static_cast<int16_t>(group_[effect.stat]), effect.value});
  }
  for (int32_t o = 0; o < creaques::OptionCount; ++o) effect_begin_[o + 1] += effect_begin_[o];

  // No running total on a stat can go beyond the sum of the magnitudes of all the effects on
  // it that a key can choose; within kLargestSafeMagnitude, five times a total stays within 32
  // bits.
  std::vector<int64_t> reach(stats_, 0);
  for (const ListedQuestion& q : asked_) {
    for (int32_t o = q.first_option; o < q.first_option + q.choosable; ++o) {
      for (int32_t e = effect_begin_[o]; e < effect_begin_[o + 1]; ++e) {
        reach[effects_[e].stat] += std::abs(int64_t{effects_[e].value});
      }
    }
  }
  for (int64_t most : reach) {
    if (creast_u::BeyondSafeMagnitude(most)) narrow_ = false;
  }

  for (int32_t c = 0; c < creatures_; ++c) {
    for (int32_t s = 0; s < stats_; ++s) {
      int32_t value = creast_u::CreatureValues[c][s];
      if (value == NoValue) continue;
      int32_t level = creast_u::Level(value, creast_u::CreatureGroupMax[c][group_[s]]);
      level_[static_cast<std::size_t>(c) * wide_stride_ + s] = level;
      has_value_[static_cast<std::size_t>(c) * wide_stride_ + s] = -1;
      if (level < -5 || level > 5) narrow_ = false;
      level16_[static_cast<std::size_t>(c) * narrow_stride_ + s] = static_cast<int16_t>(level);
      has_value16_[static_cast<std::size_t>(c) * narrow_stride_ + s] = -1;
    }
  }

  // The neighbours' tables.
  plain_.resize(stats_);
  for (int32_t s = 0; s < stats_; ++s) plain_[s] = reach[s] < NoValue;
  std::vector<std::vector<int32_t>> asked_on(stats_);  // by stat: the questions that move it
  std::vector<int32_t> seen(stats_, -1);
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    const ListedQuestion& q = asked_[j];
    for (int32_t e = effect_begin_[q.first_option]; e < effect_begin_[q.first_option + q.choosable];
         ++e) {
      const int32_t stat = effects_[e].stat;
      if (seen[stat] == static_cast<int32_t>(j)) continue;
      seen[stat] = static_cast<int32_t>(j);
      asked_on[stat].push_back(static_cast<int32_t>(j));
    }
  }
  std::vector<std::vector<OptionStat>> moved_by(creaques::OptionCount);
  stat_steps_begin_.push_back(0);
  for (int32_t s = 0; s < stats_; ++s) {
    for (int32_t j : asked_on[s]) {
      const ListedQuestion& q = asked_[j];
      const auto step = static_cast<int32_t>(stat_steps_.size());
      stat_steps_.push_back(StatStep{j, static_cast<int32_t>(step_offsets_.size())});
      for (int32_t o = q.first_option; o < q.first_option + q.choosable; ++o) {
        step_offsets_.push_back(static_cast<int32_t>(step_values_.size()));
        bool moves = false;
        for (int32_t e = effect_begin_[o]; e < effect_begin_[o + 1]; ++e) {
          if (effects_[e].stat != s) continue;
          step_values_.push_back(effects_[e].value);
          moves = true;
        }
        if (moves) moved_by[o].push_back(OptionStat{s, step});
      }
      step_offsets_.push_back(static_cast<int32_t>(step_values_.size()));
    }
    stat_steps_begin_.push_back(static_cast<int32_t>(stat_steps_.size()));
  }
  option_stats_begin_.push_back(0);
  for (const std::vector<OptionStat>& moved : moved_by) {
    option_stats_.insert(option_stats_.end(), moved.begin(), moved.end());
    option_stats_begin_.push_back(static_cast<int32_t>(option_stats_.size()));
  }
  group_stats_begin_.assign(creast_u::MaxStatGroups + 1, 0);
  for (int32_t s = 0; s < stats_; ++s) ++group_stats_begin_[group_[s] + 1];
  for (int32_t g = 0; g < creast_u::MaxStatGroups; ++g) {
    group_stats_begin_[g + 1] += group_stats_begin_[g];
  }
  group_stats_.resize(stats_);
  {
    std::vector<int32_t> next(group_stats_begin_.begin(), group_stats_begin_.end() - 1);
    for (int32_t s = 0; s < stats_; ++s) group_stats_[next[group_[s]]++] = s;
  }
  const auto by_stat = static_cast<std::size_t>(stats_) * creatures_;
  level_by_stat_.resize(by_stat);
  has_by_stat_.resize(by_stat);
  for (int32_t s = 0; s < stats_; ++s) {
    for (int32_t c = 0; c < creatures_; ++c) {
      level_by_stat_[static_cast<std::size_t>(s) * creatures_ + c] =
          level_[static_cast<std::size_t>(c) * wide_stride_ + s];
      has_by_stat_[static_cast<std::size_t>(s) * creatures_ + c] =
          has_value_[static_cast<std::size_t>(c) * wide_stride_ + s];
    }
  }
  base_choices_.assign(asked_.size(), 0);
  base_total_.assign(stats_, NoValue);
  base_peak_.assign(stats_, 1);
  base_level_.assign(stats_, 0);
  base_has_.assign(stats_, 0);
  base_max_.assign(creast_u::MaxStatGroups, 1);
  base_count_.assign(stats_, 0);
  base_step_run_.assign(stat_steps_.size(), 0);
  base_step_peak_.assign(stat_steps_.size(), 1);
  base_after_high_.assign(stat_steps_.size(), 0);
  base_after_low_.assign(stat_steps_.size(), 0);
  base_fine_level_.assign(stats_, 0);
  base_terms_.assign(by_stat, 0);
  base_fine_terms_.assign(by_stat, 0);
  base_scores_.assign(creatures_, 0);
  base_fine_.assign(creatures_, 0);
  stat_mark_.assign(stats_, 0);
  group_mark_.assign(creast_u::MaxStatGroups, 0);
  new_total_.assign(stats_, NoValue);
  new_peak_.assign(stats_, 1);
  new_max_.assign(creast_u::MaxStatGroups, 1);
  neighbour_scores_.assign(creatures_, 0);
  neighbour_sums_.assign(creatures_, 0);
  neighbour_fine_.assign(creatures_, 0);
}

void SheetScorer::ApplyChoices(const uint8_t* choices) {
  // ApplySelections for the chosen options only: their effects in table order, since the
  // options of later questions come later in the table.
  int32_t* total = user_total_.data();
  int32_t* group_max = user_max_.data();
  std::fill(total, total + stats_, NoValue);
  std::fill(group_max, group_max + creast_u::MaxStatGroups, 1);
  const PackedEffect* effects = effects_.data();
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    int32_t o = asked_[j].first_option + choices[j];
    for (const PackedEffect *e = effects + effect_begin_[o], *end = effects + effect_begin_[o + 1];
         e < end; ++e) {
      int32_t sum = runtime::Add32(total[e->stat] == NoValue ? 0 : total[e->stat], e->value);
      total[e->stat] = sum;
      group_max[e->group] = std::max(group_max[e->group], runtime::Abs32(sum));
    }
  }
}

void SheetScorer::ScoreWide() {
  for (int32_t s = 0; s < stats_; ++s) {
    int32_t total = user_total_[s];
    user_has_[s] = total == NoValue ? 0 : -1;
    user_level_[s] = total != NoValue ? creast_u::UserLevel(total, user_max_[group_[s]]) : 0;
  }
  for (int32_t c = 0; c < creatures_; ++c) {
    const int32_t* level = &level_[static_cast<std::size_t>(c) * wide_stride_];
    const int32_t* has_value = &has_value_[static_cast<std::size_t>(c) * wide_stride_];
    WideLanes low = {}, high = {};
    for (int32_t s = 0; s < wide_stride_; s += 2 * kWideLanes) {
      low += WideTerms(level + s, has_value + s, &user_level_[s], &user_has_[s]);
      int32_t t = s + kWideLanes;
      high += WideTerms(level + t, has_value + t, &user_level_[t], &user_has_[t]);
    }
    WideLanes sum = low + high;
    uint32_t score = 0;
    for (int32_t i = 0; i < kWideLanes; ++i) score += sum[i];
    scores_[c] = static_cast<int32_t>(score);
  }
}

void SheetScorer::ScoreNarrow() {
  for (int32_t s = 0; s < stats_; ++s) {
    int32_t total = user_total_[s];
    user_has16_[s] = total == NoValue ? 0 : -1;
    // 5 * total / maximum, for 0 < total <= maximum: how many of 1..5 times the maximum fit
    // in 5 * total. Nothing here goes beyond 32 bits.
    int16_t level = 0;
    if (total != NoValue && total > 0) {
      int32_t five = 5 * total, most = user_max_[group_[s]];
      level = static_cast<int16_t>((five >= most) + (five >= 2 * most) + (five >= 3 * most) +
                                   (five >= 4 * most) + (five >= 5 * most));
    }
    user_level16_[s] = level;
  }
  for (int32_t c = 0; c < creatures_; ++c) {
    const int16_t* level = &level16_[static_cast<std::size_t>(c) * narrow_stride_];
    const int16_t* has_value = &has_value16_[static_cast<std::size_t>(c) * narrow_stride_];
    NarrowLanes low = {}, high = {};
    for (int32_t s = 0; s < narrow_stride_; s += 2 * kNarrowLanes) {
      low += NarrowTerms(level + s, has_value + s, &user_level16_[s], &user_has16_[s]);
      int32_t t = s + kNarrowLanes;
      high += NarrowTerms(level + t, has_value + t, &user_level16_[t], &user_has16_[t]);
    }
    // Each lane holds at most 16 terms of -5..5.
    NarrowLanes sum = low + high;
    int32_t score = 0;
    for (int32_t i = 0; i < kNarrowLanes; ++i) score += sum[i];
    scores_[c] = score;
  }
}

SheetOutcome SheetScorer::Score(const uint8_t* choices) {
  ApplyChoices(choices);
  if (narrow_) {
    ScoreNarrow();
  } else {
    ScoreWide();
  }
  return Rank(scores_.data(), creatures_);
}

SheetOutcome SheetScorer::Rank(const int32_t* scores, int32_t creatures) {
  creast_u::Ranking ranking;
  for (int32_t c = 0; c < creatures; ++c) ranking.Add(c, scores[c]);
  return SheetOutcome{ranking.best(), ranking.second()};
}

void SheetScorer::RunStat(int32_t s, std::size_t j, uint8_t choice, int32_t& total,
                          int32_t& peak) const {
  // As ApplyChoices adds the effects on s: its running total starts again from 0 whenever it
  // reads as no value.
  int32_t run = NoValue, top = 1;
  for (int32_t k = stat_steps_begin_[s]; k < stat_steps_begin_[s + 1]; ++k) {
    const StatStep& step = stat_steps_[k];
    const std::size_t asked = static_cast<std::size_t>(step.asked);
    const uint8_t chosen = asked == j ? choice : base_choices_[asked];
    for (int32_t v = step_offsets_[step.offsets + chosen];
         v < step_offsets_[step.offsets + chosen + 1]; ++v) {
      run = runtime::Add32(run == NoValue ? 0 : run, step_values_[v]);
      top = std::max(top, runtime::Abs32(run));
    }
  }
  total = run;
  peak = top;
}

[[gnu::always_inline]] inline void SheetScorer::RunPlainStat(int32_t s, int32_t k, uint8_t choice,
                                                             int32_t& total, int32_t& peak) const {
  // Nothing wraps and nothing reads as no value on the way: the steps before k stay as they
  // were, and those after it move by the change in the step's sum.
  const StatStep& step = stat_steps_[k];
  const int32_t* offsets = &step_offsets_[step.offsets];
  const uint8_t was = base_choices_[static_cast<std::size_t>(step.asked)];
  int32_t was_sum = 0;
  for (int32_t v = offsets[was]; v < offsets[was + 1]; ++v) was_sum += step_values_[v];
  const int32_t before = base_step_run_[k];
  int32_t run = before, top = base_step_peak_[k];
  for (int32_t v = offsets[choice]; v < offsets[choice + 1]; ++v) {
    run += step_values_[v];
    top = std::max(top, run < 0 ? -run : run);
  }
  const int32_t change = run - before - was_sum;
  if (base_after_high_[k] >= base_after_low_[k]) {
    top = std::max({top, base_after_high_[k] + change, -(base_after_low_[k] + change)});
  }
  const int32_t count =
      base_count_[s] + (offsets[choice + 1] - offsets[choice]) - (offsets[was + 1] - offsets[was]);
  total = count == 0 ? NoValue : (base_count_[s] == 0 ? 0 : base_total_[s]) + change;
  peak = top;
}

namespace {

// The user's level on a stat with total and group maximum most (at least 1), as ScoreWide
// works it out (ScoreNarrow's is the same wherever it is used), and the unrounded one.
int32_t UserLevel(int32_t total, int32_t most) {
  return total != NoValue ? creast_u::UserLevel(total, most) : 0;
}
int64_t FineUserLevel(int32_t total, int32_t most) {
  return total != NoValue && total > 0 ? int64_t{total} * 5 * kFineUnit / most : 0;
}

}  // namespace

SheetOutcome SheetScorer::SetBase(const uint8_t* choices, bool fine) {
  base_choices_.assign(choices, choices + asked_.size());
  std::fill(base_max_.begin(), base_max_.end(), 1);
  for (int32_t s = 0; s < stats_; ++s) {
    // As RunStat, keeping what RunPlainStat needs.
    int32_t run = NoValue, top = 1, count = 0;
    const int32_t first = stat_steps_begin_[s], last = stat_steps_begin_[s + 1];
    for (int32_t k = first; k < last; ++k) {
      const StatStep& step = stat_steps_[k];
      const uint8_t chosen = base_choices_[static_cast<std::size_t>(step.asked)];
      base_step_run_[k] = run == NoValue ? 0 : run;
      base_step_peak_[k] = top;
      int32_t high = std::numeric_limits<int32_t>::min();
      int32_t low = std::numeric_limits<int32_t>::max();
      for (int32_t v = step_offsets_[step.offsets + chosen];
           v < step_offsets_[step.offsets + chosen + 1]; ++v) {
        run = runtime::Add32(run == NoValue ? 0 : run, step_values_[v]);
        top = std::max(top, runtime::Abs32(run));
        high = std::max(high, run);
        low = std::min(low, run);
        ++count;
      }
      // For now the step's own extremes; made those of the steps after it below.
      base_after_high_[k] = high;
      base_after_low_[k] = low;
    }
    int32_t high = std::numeric_limits<int32_t>::min();
    int32_t low = std::numeric_limits<int32_t>::max();
    for (int32_t k = last - 1; k >= first; --k) {
      const int32_t step_high = base_after_high_[k], step_low = base_after_low_[k];
      base_after_high_[k] = high;
      base_after_low_[k] = low;
      high = std::max(high, step_high);
      low = std::min(low, step_low);
    }
    base_total_[s] = run;
    base_peak_[s] = top;
    base_count_[s] = count;
    base_max_[group_[s]] = std::max(base_max_[group_[s]], top);
  }
  std::vector<uint32_t>& sums = neighbour_sums_;
  std::fill(sums.begin(), sums.end(), 0);
  if (fine) std::fill(base_fine_.begin(), base_fine_.end(), 0);
  for (int32_t s = 0; s < stats_; ++s) {
    const int32_t total = base_total_[s], most = base_max_[group_[s]];
    const int32_t has = total == NoValue ? 0 : -1, level = UserLevel(total, most);
    base_has_[s] = has;
    base_level_[s] = level;
    const std::size_t row = static_cast<std::size_t>(s) * creatures_;
    for (int32_t c = 0; c < creatures_; ++c) {
      const uint32_t term = Term(level_by_stat_[row + c], has_by_stat_[row + c], level, has);
      base_terms_[row + c] = term;
      sums[c] += term;
    }
    if (!fine) continue;
    const int64_t fine_level = FineUserLevel(total, most);
    base_fine_level_[s] = fine_level;
    for (int32_t c = 0; c < creatures_; ++c) {
      int64_t term = FineTerm(level_by_stat_[row + c], has_by_stat_[row + c], fine_level, has);
      base_fine_terms_[row + c] = term;
      base_fine_[c] += term;
    }
  }
  for (int32_t c = 0; c < creatures_; ++c) base_scores_[c] = static_cast<int32_t>(sums[c]);
  base_outcome_ = Rank(base_scores_.data(), creatures_);
  return base_outcome_;
}

[[gnu::always_inline]] inline void SheetScorer::Consider(int32_t s, int32_t total, int32_t most,
                                                         bool fine) {
  const int32_t has = total == NoValue ? 0 : -1, level = UserLevel(total, most);
  const int64_t fine_level = fine ? FineUserLevel(total, most) : 0;
  if (has != base_has_[s] || level != base_level_[s] ||
      (fine && fine_level != base_fine_level_[s])) {
    changed_.push_back(Changed{s, level, has, fine_level});
  }
}

SheetOutcome SheetScorer::ScoreNeighbour(std::size_t j, uint8_t choice, bool fine) {
  // Marks of earlier rounds must never match: before the round number wraps, they go.
  if (round_ == std::numeric_limits<uint32_t>::max()) {
    std::fill(stat_mark_.begin(), stat_mark_.end(), 0);
    std::fill(group_mark_.begin(), group_mark_.end(), 0);
    round_ = 0;
  }
  ++round_;
  touched_stats_.clear();
  touched_groups_.clear();
  changed_.clear();

  // The stats the two options move get their running totals redone.
  const int32_t first = asked_[j].first_option;
  for (int32_t o : {first + base_choices_[j], first + choice}) {
    for (int32_t k = option_stats_begin_[o]; k < option_stats_begin_[o + 1]; ++k) {
      const auto [s, step] = option_stats_[k];
      if (stat_mark_[s] == round_) continue;
      stat_mark_[s] = round_;
      touched_stats_.push_back(s);
      if (plain_[s]) {
        RunPlainStat(s, step, choice, new_total_[s], new_peak_[s]);
      } else {
        RunStat(s, j, choice, new_total_[s], new_peak_[s]);
      }
      const int32_t g = group_[s];
      if (group_mark_[g] == round_) continue;
      group_mark_[g] = round_;
      touched_groups_.push_back(g);
    }
  }

  // The stats whose level may change: those, and every stat of a group whose maximum changes.
  for (int32_t g : touched_groups_) {
    int32_t most = 1;
    for (int32_t k = group_stats_begin_[g]; k < group_stats_begin_[g + 1]; ++k) {
      const int32_t s = group_stats_[k];
      most = std::max(most, stat_mark_[s] == round_ ? new_peak_[s] : base_peak_[s]);
    }
    new_max_[g] = most;
    if (most == base_max_[g]) continue;
    for (int32_t k = group_stats_begin_[g]; k < group_stats_begin_[g + 1]; ++k) {
      const int32_t s = group_stats_[k];
      Consider(s, stat_mark_[s] == round_ ? new_total_[s] : base_total_[s], most, fine);
    }
  }
  for (int32_t s : touched_stats_) {
    const int32_t g = group_[s];
    if (new_max_[g] == base_max_[g]) Consider(s, new_total_[s], new_max_[g], fine);
  }

  // Each score moves by the changed stats' terms.
  const int32_t creatures = creatures_;
  uint32_t* sums = neighbour_sums_.data();
  for (int32_t c = 0; c < creatures; ++c) sums[c] = static_cast<uint32_t>(base_scores_[c]);
  if (fine) neighbour_fine_ = base_fine_;
  for (const Changed& change : changed_) {
    const std::size_t row = static_cast<std::size_t>(change.stat) * creatures;
    const int32_t* level = &level_by_stat_[row];
    const int32_t* has_value = &has_by_stat_[row];
    const uint32_t* before = &base_terms_[row];
    const int32_t user_level = change.level, user_has = change.has;
    for (int32_t c = 0; c < creatures; ++c) {
      sums[c] += Term(level[c], has_value[c], user_level, user_has) - before[c];
    }
    if (!fine) continue;
    const int64_t* fine_before = &base_fine_terms_[row];
    for (int32_t c = 0; c < creatures_; ++c) {
      neighbour_fine_[c] +=
          FineTerm(level[c], has_value[c], change.fine_level, change.has) - fine_before[c];
    }
  }
  for (int32_t c = 0; c < creatures; ++c) neighbour_scores_[c] = static_cast<int32_t>(sums[c]);
  return Rank(neighbour_scores_.data(), creatures);
}

}  // namespace checker

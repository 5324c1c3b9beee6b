/*
 * Plays answer sheets in two ways: PlaySheet drives the shared questionnaire and profile tables,
 * while SheetScorer works on copies packed for vector sums. Its constructor copies effects and
 * creature levels from the loaded tables and settles, for all sheets, whether 16-bit lanes will
 * do. Score then runs ApplyChoices, one of the two scoring methods and the ranking, each reading
 * what the step before left in the members. One scorer therefore cannot serve two threads at once,
 * and tables loaded later need a new one.
 */
#include "checker/sheet_scorer.h"

#include <algorithm>
#include <cstring>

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

// Copies with memcpy because the elements of a vector need not lie on a 16-byte boundary. The
// caller must have 16 bytes to read at from.
template <typename Vector, typename Element>
Vector Load(const Element* from) {
  Vector lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

// 5 minus the distance between the levels where both have a value, else 0, wrapping.
WideLanes WideTerms(const int32_t* level, const int32_t* has_value, const int32_t* user_level,
                    const int32_t* user_has) {
  // Subtracts in unsigned lanes, where wrapping is defined. The signed shift makes sign all ones
  // for a negative d, and (d ^ sign) - sign then negates it: levels 3 and 5 give d = -2, distance
  // 2 and the term 3.
  WideLanes d = Load<WideLanes>(level) - Load<WideLanes>(user_level);
  WideLanes sign = reinterpret_cast<WideLanes>(reinterpret_cast<WideSigned>(d) >> 31);
  WideLanes distance = (d ^ sign) - sign;
  return (5u - distance) & Load<WideLanes>(has_value) & Load<WideLanes>(user_has);
}

// The same for levels within -5..5, where nothing wraps.
NarrowLanes NarrowTerms(const int16_t* level, const int16_t* has_value, const int16_t* user_level,
                        const int16_t* user_has) {
  // Creature levels of -5..5 against user levels of 0..5 are at most 10 apart, so a term lies
  // within -5..5.
  NarrowLanes d = Load<NarrowLanes>(level) - Load<NarrowLanes>(user_level);
  NarrowLanes sign = d >> 15;
  NarrowLanes distance = (d ^ sign) - sign;
  return (5 - distance) & Load<NarrowLanes>(has_value) & Load<NarrowLanes>(user_has);
}

// For a count of 17, blocks of 8 give 24 and blocks of 16 give 32.
int32_t RoundUp(int32_t count, int32_t block) { return (count + block - 1) / block * block; }

// A fresh interview's user: no totals, every group maximum 1, no answers.
void ResetUser() {
  creast_u::UserGroupMax.fill(1);
  creast_u::ResetUserValues();
  creaques::ResetAnswers();
}

}  // namespace

std::string SheetKeys(const std::vector<uint8_t>& choices) {
  std::string keys;
  // Choices 0 to 8 become the digits '1' to '9'.
  for (uint8_t choice : choices) keys.push_back(static_cast<char>('1' + choice));
  return keys;
}

SheetOutcome PlaySheet(const std::vector<uint8_t>& choices) {
  ResetUser();
  std::size_t answered = 0;
  for (std::string_view question = creaques::NextQuestion(); !question.empty();
       question = creaques::NextQuestion()) {
    // NextOption moves index on to the option it returns, so first ends up as the table index of
    // the first one listed.
    int32_t first = -1, count = 0, index = -1;
    for (std::string_view text = creaques::NextOption(index); !text.empty();
         text = creaques::NextOption(index)) {
      if (first == -1) first = index;
      ++count;
    }
    // A question that lists no option asks for no key, so it uses up no choice.
    if (count == 0) continue;
    // The choice counts from the first listed option and must be below count; a sheet with too few
    // choices makes at() throw.
    creaques::SelectOption(first + choices.at(answered++));
  }
  // The selections are applied only after the whole walk, and the verdict needs the totals this
  // leaves.
  creaques::ApplySelections();
  creast_u::RezCrea verdict;
  creast_u::ComputeVerdict(verdict);
  return SheetOutcome{verdict.DominantIndex, verdict.SecondaryIndex};
}

// The members are set up in the order the class declares them, which this list relies on: the
// strides need stats_, and has_value_ takes its size from level_. Lanes past the last stat keep 0
// in the "has" arrays, so padding adds nothing to a score.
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
    // Counts each option's effects one slot further on, so that the running sum below turns counts
    // into starts. Options with 2, 0 and 3 effects give 0, 2, 0, 3 and then 0, 2, 2, 5: the second
    // option's range is empty and the third owns effects 2 to 4.
    ++effect_begin_[effect.option + 1];
    effects_.push_back(PackedEffect{static_cast<int16_t>(effect.stat),
                                    static_cast<int16_t>(group_[effect.stat]), effect.value});
  }
  for (int32_t o = 0; o < creaques::OptionCount; ++o) effect_begin_[o + 1] += effect_begin_[o];

  // No running total on a stat can go beyond the sum of the magnitudes of all the effects on
  // it that a key can choose; within 429496729, five times a total stays within 32 bits.
  std::vector<int64_t> reach(stats_, 0);
  // Counts every choosable option, though a sheet takes one per question, so the bound may be
  // higher than any sheet reaches. That can only lead to the wide lanes, not to a wrong sum.
  for (const ListedQuestion& q : asked_) {
    for (int32_t o = q.first_option; o < q.first_option + q.choosable; ++o) {
      for (int32_t e = effect_begin_[o]; e < effect_begin_[o + 1]; ++e) {
        // Widened before std::abs, since the magnitude of the lowest 32-bit value does not fit in
        // 32 bits.
        reach[effects_[e].stat] += std::abs(int64_t{effects_[e].value});
      }
    }
  }
  for (int64_t most : reach) {
    if (most > 429496729) narrow_ = false;
  }

  for (int32_t c = 0; c < creatures_; ++c) {
    for (int32_t s = 0; s < stats_; ++s) {
      int32_t value = creast_u::CreatureValues[c][s];
      // Leaves level and mask at 0, so this stat adds nothing to the creature's score.
      if (value == NoValue) continue;
      int32_t level =
          runtime::Div32(runtime::Mul32(value, 5), creast_u::CreatureGroupMax[c][group_[s]]);
      level_[static_cast<std::size_t>(c) * wide_stride_ + s] = level;
      has_value_[static_cast<std::size_t>(c) * wide_stride_ + s] = -1;
      if (level < -5 || level > 5) narrow_ = false;
      // The cast may cut a level outside -5..5, but narrow_ is false by then and Score does not
      // read these lanes.
      level16_[static_cast<std::size_t>(c) * narrow_stride_ + s] = static_cast<int16_t>(level);
      has_value16_[static_cast<std::size_t>(c) * narrow_stride_ + s] = -1;
    }
  }
}

void SheetScorer::ApplyChoices(const uint8_t* choices) {
  // ApplySelections for the chosen options only: their effects in table order, since the
  // options of later questions come later in the table.
  int32_t* total = user_total_.data();
  int32_t* group_max = user_max_.data();
  // Nothing carries over from the sheet before: totals start absent and maxima at 1.
  std::fill(total, total + stats_, NoValue);
  std::fill(group_max, group_max + creast_u::MaxStatGroups, 1);
  const PackedEffect* effects = effects_.data();
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    int32_t o = asked_[j].first_option + choices[j];
    for (const PackedEffect *e = effects + effect_begin_[o], *end = effects + effect_begin_[o + 1];
         e < end; ++e) {
      // An absent total starts from 0. From here on the stat has a value, even if its effects
      // cancel out to 0.
      int32_t sum = runtime::Add32(total[e->stat] == NoValue ? 0 : total[e->stat], e->value);
      total[e->stat] = sum;
      // The maximum follows the running totals, not the final ones: effects of 4 and then -3 leave
      // a total of 1 but a maximum of at least 4. This is why the order of the effects matters.
      group_max[e->group] = std::max(group_max[e->group], runtime::Abs32(sum));
    }
  }
}

void SheetScorer::ScoreWide() {
  for (int32_t s = 0; s < stats_; ++s) {
    int32_t total = user_total_[s];
    // A total of zero or below still counts as a value, at level 0; only an absent one masks the
    // stat out.
    user_has_[s] = total == NoValue ? 0 : -1;
    // A group maximum is at least 1, so the 32-bit division cannot overflow.
    user_level_[s] =
        total != NoValue && total > 0 ? runtime::Mul32(total, 5) / user_max_[group_[s]] : 0;
  }
  for (int32_t c = 0; c < creatures_; ++c) {
    const int32_t* level = &level_[static_cast<std::size_t>(c) * wide_stride_];
    const int32_t* has_value = &has_value_[static_cast<std::size_t>(c) * wide_stride_];
    // Two sums run side by side, each taking every other block of four stats. The stride is a
    // multiple of eight, so the second load stays inside the creature's row.
    WideLanes low = {}, high = {};
    for (int32_t s = 0; s < wide_stride_; s += 2 * kWideLanes) {
      low += WideTerms(level + s, has_value + s, &user_level_[s], &user_has_[s]);
      int32_t t = s + kWideLanes;
      high += WideTerms(level + t, has_value + t, &user_level_[t], &user_has_[t]);
    }
    WideLanes sum = low + high;
    // Unsigned addition wraps modulo 2^32, so the order in which lanes are added does not change
    // the score.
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
      // A total of 7 with a maximum of 10 gives 35, which reaches 10, 20 and 30 but not 40: level
      // 3, as 35 / 10 would. The bound on reach holds for the maximum too, so 5 * most fits as
      // well.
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

// Needs one choice for each asked question, each below its choosable count; neither is checked
// here. The next call overwrites scores().
SheetOutcome SheetScorer::Score(const uint8_t* choices) {
  ApplyChoices(choices);
  if (narrow_) {
    ScoreNarrow();
  } else {
    ScoreWide();
  }

  // The ranking of ComputeVerdict: ties keep the earlier creature.
  SheetOutcome outcome{-1, -1};
  int32_t best_score = 0, second_score = 0;
  for (int32_t c = 0; c < creatures_; ++c) {
    int32_t s = scores_[c];
    // A creature without a positive score takes no place, so either index can stay -1.
    if (s <= 0) continue;
    if (outcome.dominant == -1 || s > best_score) {
      // The former winner moves down to second. Scores 4, 9, 9 show both branches: creature 1
      // displaces creature 0, then creature 2 only ties with the best but beats 4, so the outcome
      // is dominant 1 and secondary 2.
      outcome.secondary = outcome.dominant;
      second_score = best_score;
      outcome.dominant = c;
      best_score = s;
    } else if (s > second_score) {
      outcome.secondary = c;
      second_score = s;
    }
  }
  return outcome;
}

}  // namespace checker

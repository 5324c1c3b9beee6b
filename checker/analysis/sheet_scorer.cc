// Playing whole sheets: through the interview's calls, and with SheetScorer's vector sums.
#include "checker/analysis/sheet_scorer.h"

#include <algorithm>
#include <cstring>

#include "interview/answer_keys.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/wrap32.h"

namespace checker {
namespace {

using creast_u::NoValue;
using sheet_scorer_detail::kNarrowLanes;
using sheet_scorer_detail::kWideLanes;
using sheet_scorer_detail::PackedEffect;
using sheet_scorer_detail::SheetState;
using sheet_scorer_detail::Tables;

using WideLanes = uint32_t __attribute__((vector_size(16)));
using WideSigned = int32_t __attribute__((vector_size(16)));
using NarrowLanes = int16_t __attribute__((vector_size(16)));
// Load copies a whole vector whatever the element count, and ScoreCreatures steps by the lane
// constants. If the two disagreed, lanes would be skipped or counted twice.
static_assert(sizeof(WideLanes) == kWideLanes * sizeof(int32_t));
static_assert(sizeof(NarrowLanes) == kNarrowLanes * sizeof(int16_t));

// Copying through memcpy lets the source have only its element's alignment, which is all a
// std::vector of integers promises. A full 16 bytes must be readable from the pointer.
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
  // The shift is done on signed lanes so that it spreads the sign bit: all ones for a negative
  // difference, 0 otherwise. An unsigned shift would give 1, and the absolute value below would be
  // wrong. Level -3 against user level 4 gives d = -7, distance 7 and term -2.
  WideLanes sign = reinterpret_cast<WideLanes>(reinterpret_cast<WideSigned>(d) >> 31);
  WideLanes distance = (d ^ sign) - sign;
  return (5u - distance) & Load<WideLanes>(has_value) & Load<WideLanes>(user_has);
}

// The same for levels within -5..5, where nothing wraps.
NarrowLanes NarrowTerms(const int16_t* level, const int16_t* has_value, const int16_t* user_level,
                        const int16_t* user_has) {
  // The difference is at most 10 in magnitude, so a term lies between -5 and 5.
  NarrowLanes d = Load<NarrowLanes>(level) - Load<NarrowLanes>(user_level);
  NarrowLanes sign = d >> 15;
  NarrowLanes distance = (d ^ sign) - sign;
  return (5 - distance) & Load<NarrowLanes>(has_value) & Load<NarrowLanes>(user_has);
}

// Every creature's score into scores: its terms (over stride lanes of its levels, from
// levels + c * stride) added lane by lane, two vectors at a time, then across the lanes in Sum,
// whose wrapping is the 32-bit sum's.
template <typename Lanes, int32_t kLanes, typename Sum, auto Terms, typename Element>
void ScoreCreatures(const Element* levels, const Element* has_values, const Element* user_level,
                    const Element* user_has, int32_t stride, int32_t creatures, int32_t* scores) {
  for (int32_t c = 0; c < creatures; ++c) {
    const Element* level = levels + static_cast<std::size_t>(c) * stride;
    const Element* has_value = has_values + static_cast<std::size_t>(c) * stride;
    Lanes low = {}, high = {};
    // The stride must be a multiple of two vectors, or the last step would read into the next
    // creature's levels. Padding lanes have a "has" mask of 0 and so add nothing.
    for (int32_t s = 0; s < stride; s += 2 * kLanes) {
      low += Terms(level + s, has_value + s, user_level + s, user_has + s);
      const int32_t u = s + kLanes;
      high += Terms(level + u, has_value + u, user_level + u, user_has + u);
    }
    const Lanes sum = low + high;
    Sum score = 0;
    // The cast widens each lane before adding: 16-bit lanes are sign-extended into a 32-bit sum,
    // so the total across lanes may exceed 16 bits.
    for (int32_t i = 0; i < kLanes; ++i) score += static_cast<Sum>(sum[i]);
    scores[c] = static_cast<int32_t>(score);
  }
}

// ApplySelections for the chosen options only: their effects in table order, since the
// options of later questions come later in the table.
void ApplyChoices(const Tables& t, const uint8_t* choices, SheetState& sheet) {
  int32_t* total = sheet.user_total.data();
  int32_t* group_max = sheet.user_max.data();
  std::fill(total, total + t.stats, NoValue);
  std::fill(group_max, group_max + creast_u::MaxStatGroups, 1);
  const PackedEffect* effects = t.effects.items.data();
  const int32_t* begin = t.effects.begin.data();
  for (std::size_t j = 0; j < t.asked.size(); ++j) {
    int32_t o = t.asked[j].first_option + choices[j];
    for (const PackedEffect *e = effects + begin[o], *end = effects + begin[o + 1]; e < end; ++e) {
      // An absent total counts as 0 for its first effect. A running sum that happens to equal
      // NoValue would likewise restart from 0 at the next effect.
      int32_t sum = runtime::Add32(total[e->stat] == NoValue ? 0 : total[e->stat], e->value);
      total[e->stat] = sum;
      // The maximum follows the running totals, not just the final ones, so the order of effects
      // matters: +3 then -2 leaves a total of 1 but a group maximum of at least 3.
      group_max[e->group] = std::max(group_max[e->group], runtime::Abs32(sum));
    }
  }
}

// Needs the totals and maxima that ApplyChoices left in the sheet. Only the first t.stats lanes
// are written; the padding keeps the zeros it was constructed with.
void ScoreWide(const Tables& t, SheetState& sheet) {
  for (int32_t s = 0; s < t.stats; ++s) {
    int32_t total = sheet.user_total[s];
    // -1 is all ones, so the mask keeps a term whole; 0 clears it.
    sheet.user_has[s] = total == NoValue ? 0 : -1;
    sheet.user_level[s] =
        total != NoValue ? creast_u::UserLevel(total, sheet.user_max[t.group[s]]) : 0;
  }
  ScoreCreatures<WideLanes, kWideLanes, uint32_t, WideTerms>(
      t.level.data(), t.has_value.data(), sheet.user_level.data(), sheet.user_has.data(),
      t.wide_stride, t.creatures, sheet.scores.data());
}

void ScoreNarrow(const Tables& t, SheetState& sheet) {
  for (int32_t s = 0; s < t.stats; ++s) {
    int32_t total = sheet.user_total[s];
    sheet.user_has16[s] = total == NoValue ? 0 : -1;
    // 5 * total / maximum, for 0 < total <= maximum: how many of 1..5 times the maximum fit
    // in 5 * total. Nothing here goes beyond 32 bits.
    int16_t level = 0;
    // A total of 0 or less stays at level 0 but still has a value, so it takes part in the terms,
    // unlike an absent one.
    if (total != NoValue && total > 0) {
      // Counting comparisons gives the rounded-down quotient without a division: total 3 with
      // maximum 7 gives 15, which reaches 7 and 14 but not 21, so level 2.
      int32_t five = 5 * total, most = sheet.user_max[t.group[s]];
      level = static_cast<int16_t>((five >= most) + (five >= 2 * most) + (five >= 3 * most) +
                                   (five >= 4 * most) + (five >= 5 * most));
    }
    sheet.user_level16[s] = level;
  }
  // Each lane holds at most 16 terms of -5..5, within 16 bits.
  ScoreCreatures<NarrowLanes, kNarrowLanes, int32_t, NarrowTerms>(
      t.level16.data(), t.has_value16.data(), sheet.user_level16.data(), sheet.user_has16.data(),
      t.narrow_stride, t.creatures, sheet.scores.data());
}

}  // namespace

std::string SheetKeys(const std::vector<uint8_t>& choices) {
  std::string keys;
  for (uint8_t choice : choices) keys.push_back(interview::OptionKey(choice));
  return keys;
}

// Resets the module tables first, so nothing carries over from an earlier sheet. As it works on
// that shared state, calls must not overlap.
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
    // A question that lists no options uses up no choice, which keeps choices in step with the
    // questions that do get an answer.
    if (count == 0) continue;
    // The choice is an offset from the first listed option, so the listed options must be
    // consecutive. A sheet with too few choices throws std::out_of_range here.
    creaques::SelectOption(first + choices.at(answered++));
  }
  creaques::ApplySelections();
  creast_u::RezCrea verdict;
  creast_u::ComputeVerdict(verdict);
  return SheetOutcome{verdict.DominantIndex, verdict.SecondaryIndex};
}

// The three states are sized from tables_, so it must stay declared before them in the class.
SheetScorer::SheetScorer(std::vector<ListedQuestion> asked)
    : tables_(std::move(asked)), sheet_(tables_), base_(tables_), near_(tables_) {}

// ApplyChoices rebuilds the profile from nothing, so sheets can be scored in any order. The scores
// stay in sheet_ until the next call; the base and neighbour states are not touched.
SheetOutcome SheetScorer::Score(const uint8_t* choices) {
  ApplyChoices(tables_, choices, sheet_);
  if (tables_.narrow) {
    ScoreNarrow(tables_, sheet_);
  } else {
    ScoreWide(tables_, sheet_);
  }
  return sheet_scorer_detail::Rank(sheet_.scores.data(), tables_.creatures);
}

namespace sheet_scorer_detail {

// The level and "has" lanes are sized by the padded strides, not the stat count, because whole
// vectors are read from them.
SheetState::SheetState(const Tables& tables)
    : user_total(tables.stats, NoValue),
      user_max(creast_u::MaxStatGroups, 1),
      user_level(tables.wide_stride, 0),
      user_has(tables.wide_stride, 0),
      user_level16(tables.narrow_stride, 0),
      user_has16(tables.narrow_stride, 0),
      scores(tables.creatures, 0) {}

// Creatures are added in index order, which decides who keeps a place on equal scores.
SheetOutcome Rank(const int32_t* scores, int32_t creatures) {
  creast_u::Ranking ranking;
  for (int32_t c = 0; c < creatures; ++c) ranking.Add(c, scores[c]);
  return SheetOutcome{ranking.best(), ranking.second()};
}

}  // namespace sheet_scorer_detail
}  // namespace checker

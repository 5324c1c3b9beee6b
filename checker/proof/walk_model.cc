/*
 * Reduces the loaded question and creature tables to sums that a solver model can state. Options
 * become choices with numbered literals; then the effects on a stat are replayed in question order
 * into linear forms over those literals, and the forms that can be the largest in their group
 * survive as peaks. The constructor's order is binding: the forms are sized by the final literal
 * count, pruning reads the reach of stats already walked, and the wrap test reads the creature
 * levels and scored flags.
 */
#include "checker/proof/walk_model.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"

namespace checker::proof {
namespace {

using Effects = std::vector<std::pair<int32_t, int32_t>>;  // (stat, value)

constexpr int64_t kLeast32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMost32 = std::numeric_limits<int32_t>::max();

}  // namespace

WalkModel::WalkModel(std::vector<ListedQuestion> asked) : asked_(std::move(asked)) {
  FindChoices();
  stats_.resize(creast_u::StatCount);
  groups_.resize(creast_u::StatGroupCount);
  std::vector<std::vector<Peak>> candidates(groups_.size());
  for (int32_t s = 0; s < creast_u::StatCount; ++s) {
    std::vector<Peak> peaks;
    WalkStat(s, peaks);
    if (!stats_[s].moved) continue;
    const int32_t g = creast_u::Stats[s].group;
    groups_[g].stats.push_back(s);
    // WalkStat gives no peaks for such a stat; its reach widens the group maximum in PrunePeaks
    // instead.
    if (!stats_[s].plain) {
      groups_[g].unplain.push_back(s);
      continue;
    }
    for (Peak& peak : peaks) candidates[g].push_back(std::move(peak));
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) PrunePeaks(groups_[g], std::move(candidates[g]));
  FindCreatureLevels();
  wraps_ = FindWrap();
}

void WalkModel::FindChoices() {
  std::vector<Effects> option_effects(creaques::OptionCount);
  for (int32_t e = 0; e < creaques::EffectCount; ++e) {
    const creaques::Effect& effect = creaques::Effects[e];
    option_effects[effect.option].emplace_back(effect.stat, effect.value);
  }
  question_of_.assign(asked_.size(), -1);
  choice_effects_.resize(asked_.size());
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    const ListedQuestion& listed = asked_[j];
    ChoiceQuestion question{j, literals_, 0, {}, {}};
    std::vector<Effects>& choices = choice_effects_[j];
    for (int32_t i = 0; i < listed.choosable; ++i) {
      // Effects on different stats never meet, so only the order on each stat counts.
      Effects effects = option_effects[listed.first_option + i];
      // Stability matters: (3,+2), (1,+1), (3,-1) becomes (1,+1), (3,+2), (3,-1). An option with
      // -1 before +2 on stat 3 stays a different choice, since its running totals differ on the
      // way.
      std::stable_sort(effects.begin(), effects.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      auto same = std::find(choices.begin(), choices.end(), effects);
      // Without a match this is the index the new choice is about to get, so it must be taken
      // before the push. Options with effects A, B, A give choice_of 0, 1, 0 and option_of 0, 1.
      question.choice_of.push_back(static_cast<int32_t>(same - choices.begin()));
      if (same == choices.end()) {
        choices.push_back(std::move(effects));
        question.option_of.push_back(static_cast<uint8_t>(i));
      }
    }
    question.count = static_cast<int32_t>(choices.size());
    // Such a question takes no literals and keeps -1 in question_of_; WalkStat still reads its
    // choice_effects_ and adds them to the constant.
    if (question.count < 2) continue;
    question_of_[j] = static_cast<int32_t>(questions_.size());
    literals_ += question.count;
    questions_.push_back(std::move(question));
  }
}

void WalkModel::WalkStat(int32_t s, std::vector<Peak>& out) {
  StatWalk& stat = stats_[s];
  // The running total so far, and those that may be peaks, in order.
  LinearForm run{0, std::vector<int64_t>(literals_, 0)};
  std::vector<Peak> runs;
  bool plain = true;
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    // The values each choice adds to s, in order, and their running sums.
    const int32_t q = question_of_[j];
    Move move{q, {}, BoundsOf(run), {}};
    std::size_t most = 0;
    int64_t reach = 0;
    for (std::size_t k = 0; k < choice_effects_[j].size(); ++k) {
      std::vector<int64_t>& sums = move.sums.emplace_back();
      int64_t magnitude = 0;
      for (const auto& [stat_index, value] : choice_effects_[j][k]) {
        if (stat_index != s) continue;
        // Values +3 and -5 give the sums 3 and -2, while the magnitude grows to 8: it ignores
        // cancelling, so it bounds the partial sums too.
        sums.push_back((sums.empty() ? 0 : sums.back()) + value);
        stat.steps.push_back(
            Step{q < 0 ? -1 : questions_[q].first_literal + static_cast<int32_t>(k), value});
        // Widened before abs, because -2147483648 has no 32-bit absolute value.
        magnitude += std::abs(int64_t{value});
      }
      most = std::max(most, sums.size());
      reach = std::max(reach, magnitude);
      if (!sums.empty() && q >= 0) {
        stat.touching.push_back(questions_[q].first_literal + static_cast<int32_t>(k));
      }
    }
    if (most == 0) continue;
    stat.moved = true;
    stat.always = stat.always || q < 0;
    stat.reach += reach;
    // After the p-th value of the chosen choice, or its last when it has fewer.
    for (std::size_t p = 0; p < most; ++p) {
      // Each position starts again from run, as the sums are already cumulative. With choices {3,
      // -2} and {4}, position 0 adds 3 or 4 and position 1 adds -2 or 4.
      LinearForm after = run;
      for (std::size_t k = 0; k < move.sums.size(); ++k) {
        const std::vector<int64_t>& sums = move.sums[k];
        const int64_t sum = sums.empty() ? 0 : sums[std::min(p, sums.size() - 1)];
        if (q < 0) {
          after.constant += sum;
        } else {
          after.coefficient[questions_[q].first_literal + k] += sum;
        }
      }
      const Bounds b = BoundsOf(after);
      // The upper test also covers the 32-bit top, NoValue being 32000. The lowest 32-bit value is
      // excluded too, since its negation would not fit.
      if (b.high >= creast_u::NoValue || b.low <= kLeast32) plain = false;
      const auto at = static_cast<int32_t>(stat.moves.size());
      runs.push_back(Peak{s, at, static_cast<int32_t>(p), 1, std::move(after), b});
    }
    // At the last position every choice has reached its final sum, so this form is the total after
    // the question.
    run = runs.back().form;
    move.after = runs.back().bounds;
    stat.moves.push_back(std::move(move));
  }
  stat.plain = plain && stat.reach <= kMost32;
  stat.total = std::move(run);
  stat.total_bounds = BoundsOf(stat.total);
  if (!stat.plain) {
    stat.moves.clear();
    return;
  }
  // On its side (sign), a running total that the next one is never below is no peak, nor one
  // that is never above the one before it while that one stays.
  for (const int64_t sign : {1, -1}) {
    std::vector<bool> keep(runs.size(), true);
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
      // This is the least of sign * (next - this). If the question adds 0 or 4, it is 0 for sign
      // 1, so this total is dropped in favour of the next.
      if (LeastOf(sign, runs[i + 1].form, -sign, runs[i].form) >= 0) keep[i] = false;
    }
    // A total dropped in the first pass cannot stand in for its successor, hence the test of
    // keep[i - 1]. One dropped later in this pass can, as the total before it is at least as large
    // as both.
    for (std::size_t i = runs.size(); i-- > 1;) {
      if (keep[i] && keep[i - 1] && LeastOf(sign, runs[i - 1].form, -sign, runs[i].form) >= 0) {
        keep[i] = false;
      }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (!keep[i]) continue;
      Peak peak = runs[i];
      peak.sign = sign;
      if (sign < 0) peak.bounds = Bounds{-runs[i].bounds.high, -runs[i].bounds.low};
      out.push_back(std::move(peak));
    }
  }
}

// Adds up each question's extreme coefficients: constant 1 with {0, 3} and {-2, 5} gives the
// bounds -1 and 9.
Bounds WalkModel::BoundsOf(const LinearForm& form) const {
  Bounds b{form.constant, form.constant};
  for (const ChoiceQuestion& q : questions_) {
    const int64_t* c = &form.coefficient[q.first_literal];
    auto [low, high] = std::minmax_element(c, c + q.count);
    b.low += *low;
    b.high += *high;
  }
  return b;
}

// Combines the coefficients literal by literal before taking the minimum, so both forms are read
// on the same sheet. For a = {0, 5} and b = {1, 6}, the least of b - a is 1; subtracting separate
// bounds would give only -4.
int64_t WalkModel::LeastOf(int64_t sign_a, const LinearForm& a, int64_t sign_b,
                           const LinearForm& b) const {
  int64_t least = sign_a * a.constant + sign_b * b.constant;
  for (const ChoiceQuestion& q : questions_) {
    int64_t low = std::numeric_limits<int64_t>::max();
    for (int32_t l = q.first_literal; l < q.first_literal + q.count; ++l) {
      low = std::min(low, sign_a * a.coefficient[l] + sign_b * b.coefficient[l]);
    }
    least += low;
  }
  return least;
}

void WalkModel::PrunePeaks(GroupWalk& group, std::vector<Peak> candidates) const {
  // On every sheet a peak is at least its low bound, so the highest low is a floor: bounds 4 to 9
  // and -2 to 3 give 4, and the second peak falls away.
  for (const Peak& peak : candidates) group.floor = std::max(group.floor, peak.bounds.low);
  std::vector<std::size_t> order(candidates.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A peak that covers another has at least as high an upper bound, so with the highest first,
  // only ties can put a covering peak after the one it covers.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return candidates[a].bounds.high > candidates[b].bounds.high;
  });
  // Whether peak b is never below peak a.
  auto covers = [&](std::size_t b, std::size_t a) {
    return LeastOf(candidates[b].sign, candidates[b].form, -candidates[a].sign,
                   candidates[a].form) >= 0;
  };
  std::vector<std::size_t> kept;
  for (std::size_t a : order) {
    if (candidates[a].bounds.high <= group.floor) continue;
    if (std::any_of(kept.begin(), kept.end(), [&](std::size_t b) { return covers(b, a); })) {
      continue;
    }
    kept.push_back(a);
  }
  // A peak kept early may be covered by one kept after it; each is dropped only while the one
  // that covers it stays, so the largest stays among those left.
  for (std::size_t i = kept.size(); i-- > 0;) {
    for (std::size_t other = 0; other < kept.size(); ++other) {
      if (other != i && covers(kept[other], kept[i])) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  group.maximum = Bounds{group.floor, group.floor};
  for (std::size_t a : kept) {
    group.maximum.high = std::max(group.maximum.high, candidates[a].bounds.high);
    group.peaks.push_back(std::move(candidates[a]));
  }
  for (int32_t s : group.unplain) {
    group.maximum.high = std::max(group.maximum.high, stats_[s].reach);
  }
}

void WalkModel::FindCreatureLevels() {
  creatures_ = creast_u::CreatureCount;
  // A stored level of 0 cannot tell a missing value, so presence has its own array.
  valued_.assign(static_cast<std::size_t>(creatures_) * stats_.size(), 0);
  creature_level_.assign(valued_.size(), 0);
  scored_.assign(stats_.size(), 0);
  for (int32_t c = 0; c < creatures_; ++c) {
    for (int32_t s = 0; s < static_cast<int32_t>(stats_.size()); ++s) {
      const int32_t value = creast_u::CreatureValues[c][s];
      if (value == creast_u::NoValue) continue;
      const std::size_t at = static_cast<std::size_t>(c) * stats_.size() + s;
      valued_[at] = 1;
      creature_level_[at] =
          creast_u::Level(value, creast_u::CreatureGroupMax[c][creast_u::Stats[s].group]);
      if (stats_[s].moved) scored_[s] = 1;
    }
  }
}

bool WalkModel::FindWrap() const {
  for (const StatWalk& stat : stats_) {
    if (stat.moved && creast_u::BeyondSafeMagnitude(stat.reach)) return true;
  }
  // The creature levels are fixed; a term 5 - |k - u| or a score must stay within 32 bits.
  for (int32_t c = 0; c < creatures_; ++c) {
    int64_t most = 0;
    for (int32_t s = 0; s < static_cast<int32_t>(stats_.size()); ++s) {
      const std::optional<int32_t> level = CreatureLevel(c, s);
      if (!scored_[s] || !level) continue;
      const int64_t k = *level;
      // For u from 0 to 5, |k - u| is largest at one end. A level of -7 gives a distance of 12, so
      // its term counts as at most 17 in magnitude.
      const int64_t distance = std::max(std::abs(k), std::abs(k - 5));
      if (5 + distance > kMost32) return true;
      most += 5 + distance;
    }
    if (most > kMost32) return true;
  }
  return false;
}

std::vector<uint8_t> WalkModel::SheetOf(const std::vector<int32_t>& chosen) const {
  std::vector<uint8_t> sheet(asked_.size(), 0);
  for (std::size_t q = 0; q < questions_.size(); ++q) {
    const ChoiceQuestion& question = questions_[q];
    // With first_literal 4, chosen literal 6 is choice 2, and option_of[2] is the option written.
    // Each chosen literal must belong to the question at its place.
    sheet[question.asked] = question.option_of[chosen[q] - question.first_literal];
  }
  return sheet;
}

}  // namespace checker::proof

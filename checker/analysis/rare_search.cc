#include "checker/analysis/rare_search.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

#include "checker/analysis/random.h"

namespace checker {
namespace {

// How well a sheet does for the target, compared as a whole: the higher the better.
struct Standing {
  int64_t margin;      // dominant when 0 or more
  int64_t fine;        // the margin on the fine scores
  int64_t above_mean;  // the fine score less the others' mean, times their number
  bool operator>(const Standing& other) const {
    return std::tie(margin, fine, above_mean) >
           std::tie(other.margin, other.fine, other.above_mean);
  }
};

Standing StandingOf(const std::vector<int32_t>& scores, const std::vector<int64_t>& fine,
                    int32_t target) {
  const auto creatures = static_cast<int32_t>(scores.size());
  Standing standing{int64_t{scores[target]} - 1, std::numeric_limits<int64_t>::max(), 0};
  for (int32_t d = 0; d < creatures; ++d) {
    if (d == target) continue;
    standing.margin =
        std::min(standing.margin, int64_t{scores[target]} - scores[d] - (d < target ? 1 : 0));
    standing.fine = std::min(standing.fine, fine[target] - fine[d]);
    standing.above_mean += fine[target] - fine[d];
  }
  if (creatures == 1) standing.fine = fine[target];
  return standing;
}

}  // namespace

ClimbResult ClimbToDominant(SheetScorer& scorer, const std::vector<ListedQuestion>& asked,
                            int32_t target, uint64_t seed, uint64_t budget,
                            const std::function<bool()>& stop) {
  // Every one-answer change, as (question, choice); those to the answer already chosen are
  // passed over when their turn comes.
  std::vector<std::pair<uint32_t, uint8_t>> moves;
  for (std::size_t j = 0; j < asked.size(); ++j) {
    for (int32_t c = 0; c < asked[j].choosable; ++c) {
      moves.emplace_back(static_cast<uint32_t>(j), static_cast<uint8_t>(c));
    }
  }
  Random random(seed);
  ClimbResult result;
  std::vector<uint8_t> choices(asked.size());
  constexpr uint64_t kAskEvery = 1024;
  uint64_t next_ask = kAskEvery;
  while (result.scored < budget) {
    for (std::size_t j = 0; j < asked.size(); ++j) {
      choices[j] = static_cast<uint8_t>(random.Below(static_cast<uint32_t>(asked[j].choosable)));
    }
    scorer.SetBase(choices.data(), true);
    ++result.scored;
    Standing standing = StandingOf(scorer.base_scores(), scorer.base_fine_scores(), target);
    for (std::size_t i = moves.size(); i > 1; --i) {
      std::swap(moves[i - 1], moves[random.Below(static_cast<uint32_t>(i))]);
    }
    // Around the moves from where the last change was taken, until a whole round takes none.
    std::size_t at = 0, since_change = 0;
    while (standing.margin < 0 && since_change < moves.size() && result.scored < budget) {
      if (result.scored >= next_ask) {
        next_ask = result.scored + kAskEvery;
        if (stop()) return result;
      }
      const auto [j, choice] = moves[at];
      at = at + 1 == moves.size() ? 0 : at + 1;
      ++since_change;
      if (choices[j] == choice) continue;
      scorer.ScoreNeighbour(j, choice, true);
      ++result.scored;
      Standing near = StandingOf(scorer.neighbour_scores(), scorer.neighbour_fine_scores(), target);
      if (!(near > standing)) continue;
      choices[j] = choice;
      scorer.SetBase(choices.data(), true);
      standing = near;
      since_change = 0;
    }
    if (standing.margin >= 0) {
      result.found = true;
      result.choices = choices;
      return result;
    }
  }
  return result;
}

}  // namespace checker

#include "checker/analysis/rare_search.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <tuple>
#include <utility>

#include "checker/analysis/random.h"
#include "checker/analysis/task_pool.h"
#include "checker/checks/questionnaire_check.h"
#include "profiles/profile_tables.h"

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
    DrawSheet(asked, random, choices.data());
    scorer.SetFineBase(choices.data());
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
      scorer.ScoreFineNeighbour(j, choice);
      ++result.scored;
      Standing near = StandingOf(scorer.neighbour_scores(), scorer.neighbour_fine_scores(), target);
      if (!(near > standing)) continue;
      choices[j] = choice;
      scorer.SetFineBase(choices.data());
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

namespace {

// The search gives each climb at least this many sheets to score.
constexpr uint64_t kLeastStartBudget = 4096;

// Creatures with no value on any stat that an option a key can choose moves.
std::vector<bool> NeverScoring(const std::vector<ListedQuestion>& asked) {
  const std::vector<bool> moved = MovedStats(asked);
  std::vector<bool> never(creast_u::CreatureCount, true);
  for (int32_t c = 0; c < creast_u::CreatureCount; ++c) {
    for (int32_t s = 0; s < creast_u::StatCount; ++s) {
      if (moved[s] && creast_u::CreatureValues[c][s] != creast_u::NoValue) never[c] = false;
    }
  }
  return never;
}

// The creatures that no sheet of report made dominant and that some sheet may: the others
// are marked as never scoring.
std::vector<int32_t> CreaturesToSearch(BalanceReport& report,
                                       const std::vector<ListedQuestion>& asked) {
  std::vector<int32_t> targets;
  const std::vector<bool> never = NeverScoring(asked);
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    if (report.dominant[c] > 0) continue;
    if (never[c]) {
      report.search[c].state = SearchState::kNeverScores;
    } else {
      targets.push_back(static_cast<int32_t>(c));
    }
  }
  return targets;
}

// The climbs of the search: for each target, starts climbs, each with its share of the
// budget. Climb start of target t is task t * starts + start.
struct Climbs {
  const BalanceReport& report;
  const std::vector<ListedQuestion>& asked;
  const std::vector<int32_t>& targets;
  uint64_t budget;  // for each target
  uint32_t starts;  // climbs for each target

  // The share of the budget of climb start.
  uint64_t BudgetOf(uint32_t start) const {
    return budget / starts + (start < budget % starts ? 1 : 0);
  }
};

// Runs every climb on jobs threads into climbs; by target, the first climb that found a sheet
// (starts for none). A climb gives up once an earlier climb for the same target has found a
// sheet: the earliest climb that finds one is the one reported, whatever the threads did.
std::vector<uint32_t> RunClimbs(const Climbs& plan, std::vector<SheetScorer>& scorers,
                                uint32_t jobs, Progress* progress,
                                std::vector<ClimbResult>& climbs) {
  const uint32_t starts = plan.starts;
  std::vector<std::atomic<uint32_t>> first_found(plan.targets.size());
  for (std::atomic<uint32_t>& found : first_found) found = starts;
  std::atomic<uint64_t> scored{0};
  RunTasks(
      jobs, climbs.size(),
      [&](uint32_t worker, uint64_t task) {
        const std::size_t t = task / starts;
        const auto start = static_cast<uint32_t>(task % starts);
        if (first_found[t].load() < start) return;
        const uint64_t seed = DerivedSeed(plan.report.search_seed,
                                          uint64_t{kMostSearchStarts} * plan.targets[t] + start);
        climbs[task] =
            ClimbToDominant(scorers[worker], plan.asked, plan.targets[t], seed,
                            plan.BudgetOf(start), [&] { return first_found[t].load() < start; });
        scored += plan.BudgetOf(start);
        if (!climbs[task].found) return;
        uint32_t found = first_found[t].load();
        while (start < found && !first_found[t].compare_exchange_weak(found, start)) {
        }
      },
      [&] {
        if (progress != nullptr) {
          progress->Show(Stage{"searched", scored.load(), plan.targets.size() * plan.budget,
                               "answer sheets", LaterWork{}});
        }
      });
  std::vector<uint32_t> first(first_found.size());
  for (std::size_t t = 0; t < first.size(); ++t) first[t] = first_found[t].load();
  return first;
}

}  // namespace

void SearchUnwon(BalanceReport& report, const std::vector<ListedQuestion>& asked,
                 const SheetScorer& prototype, uint32_t jobs, Progress* progress) {
  const std::vector<int32_t> targets = CreaturesToSearch(report, asked);
  if (targets.empty()) return;

  // The budget: as many sheets as were played, shared out among the creatures, and each
  // creature's among its climbs.
  const uint64_t budget = std::max<uint64_t>(1, report.sheets / targets.size());
  const auto starts =
      static_cast<uint32_t>(std::clamp<uint64_t>(budget / kLeastStartBudget, 1, kMostSearchStarts));
  report.search_budget = budget;
  report.search_starts = starts;
  report.search_seed = report.seed;
  const Climbs plan{report, asked, targets, budget, starts};

  std::vector<ClimbResult> climbs(uint64_t{starts} * targets.size());
  std::vector<SheetScorer> scorers(WorkersFor(jobs, climbs.size()), prototype);
  const std::vector<uint32_t> first_found = RunClimbs(plan, scorers, jobs, progress, climbs);

  SheetScorer& check = scorers[0];
  for (std::size_t t = 0; t < targets.size(); ++t) {
    CreatureSearch& search = report.search[targets[t]];
    const uint32_t found = first_found[t];
    search.state = SearchState::kNotFound;
    search.scored = budget;
    if (found == starts) continue;
    const ClimbResult& climb = climbs[t * starts + found];
    // The climb's sheet, played in full once more.
    if (check.Score(climb.choices.data()).dominant != targets[t]) continue;
    search.state = SearchState::kFound;
    search.keys = SheetKeys(climb.choices);
    search.scored = climb.scored;
    for (uint32_t start = 0; start < found; ++start) search.scored += plan.BudgetOf(start);
  }
}

}  // namespace checker

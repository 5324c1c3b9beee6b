#include "checker/analysis/rare_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "checker/analysis/random.h"
#include "checker/analysis/task_pool.h"
#include "checker/checks/questionnaire_check.h"
#include "profiles/profile_tables.h"

namespace checker {
namespace {

// How well a sheet does for the target: its margin, and its standing as the walk weighs it.
struct Standing {
  int64_t margin;  // dominant when 0 or more
  double weight;   // the margin plus half the soft least of its fine leads, in points
};

// The softness of the least of the fine leads, in points: a lead this much larger than the
// least counts about a third as much.
constexpr double kSoftness = 2.0;
constexpr double kFinePoint = 65536.0;

Standing StandingOf(const std::vector<int32_t>& scores, const std::vector<int64_t>& fine,
                    int32_t target) {
  const auto creatures = static_cast<int32_t>(scores.size());
  int64_t margin = int64_t{scores[target]} - 1;
  if (creatures == 1) {
    return Standing{
        margin, static_cast<double>(margin) + static_cast<double>(fine[target]) / kFinePoint / 2};
  }
  int64_t least = std::numeric_limits<int64_t>::max();
  for (int32_t d = 0; d < creatures; ++d) {
    if (d == target) continue;
    margin = std::min(margin, int64_t{scores[target]} - scores[d] - (d < target ? 1 : 0));
    least = std::min(least, fine[target] - fine[d]);
  }
  // -softness * log(sum of exp(-lead / softness)), taken from the least lead so that no term
  // overflows; the least lead's own term is 1, so the sum is never below 1.
  double sum = 0;
  for (int32_t d = 0; d < creatures; ++d) {
    if (d == target) continue;
    sum += std::exp(-static_cast<double>(fine[target] - fine[d] - least) / kFinePoint / kSoftness);
  }
  const double soft =
      static_cast<double>(least) / kFinePoint - kSoftness * std::log(std::max(sum, 1.0));
  return Standing{margin, static_cast<double>(margin) + soft / 2};
}

}  // namespace

WalkResult WalkToDominant(SheetScorer& scorer, const std::vector<ListedQuestion>& asked,
                          int32_t target, uint64_t seed, uint64_t budget,
                          const std::function<bool()>& stop) {
  // The questions a change can be made to: those with two choosable options or more. A
  // question changed rests for this many steps after (fewer when there are few questions).
  std::vector<uint32_t> open;
  for (std::size_t j = 0; j < asked.size(); ++j) {
    if (asked[j].choosable > 1) open.push_back(static_cast<uint32_t>(j));
  }
  const uint64_t rest = std::min<uint64_t>(kRestingSteps, open.empty() ? 0 : open.size() - 1);
  Random random(seed);
  WalkResult result;
  std::vector<uint8_t> choices(asked.size());
  DrawSheet(asked, random, choices.data());
  scorer.SetFineBase(choices.data());
  result.scored = 1;
  if (StandingOf(scorer.base_scores(), scorer.base_fine_scores(), target).margin >= 0) {
    result.found = true;
    result.choices = choices;
    return result;
  }
  // By asked question: the first step at which it may change again.
  std::vector<uint64_t> rests_until(asked.size(), 0);
  uint64_t next_ask = 0;
  for (uint64_t step = 0; !open.empty() && result.scored < budget; ++step) {
    if (result.scored >= next_ask) {
      next_ask = result.scored + 1024;
      if (stop()) return result;
    }
    // The best change to a question that is not resting; the first of equals.
    bool any = false;
    double best = 0;
    uint32_t best_j = 0;
    uint8_t best_choice = 0;
    for (uint32_t j : open) {
      if (rests_until[j] > step) continue;
      for (int32_t c = 0; c < asked[j].choosable && result.scored < budget; ++c) {
        const auto choice = static_cast<uint8_t>(c);
        if (choice == choices[j]) continue;
        scorer.ScoreFineNeighbour(j, choice);
        ++result.scored;
        const Standing near =
            StandingOf(scorer.neighbour_scores(), scorer.neighbour_fine_scores(), target);
        if (near.margin >= 0) {
          choices[j] = choice;
          result.found = true;
          result.choices = choices;
          return result;
        }
        if (!any || near.weight > best) {
          any = true;
          best = near.weight;
          best_j = j;
          best_choice = choice;
        }
      }
    }
    if (!any) break;
    // Taken, whether it raises the standing or not: the questions at rest keep the walk from
    // going straight back.
    scorer.ScoreFineNeighbour(best_j, best_choice);
    scorer.TakeFineNeighbour();
    choices[best_j] = best_choice;
    rests_until[best_j] = step + 1 + rest;
  }
  return result;
}

namespace {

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
// are marked as never scoring, and those passed over as such.
std::vector<int32_t> CreaturesToSearch(BalanceReport& report,
                                       const std::vector<ListedQuestion>& asked,
                                       const std::function<std::vector<bool>()>& passed_over) {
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
  if (targets.empty() || !passed_over) return targets;
  const std::vector<bool> passed = passed_over();
  std::vector<int32_t> left;
  for (int32_t c : targets) {
    if (static_cast<std::size_t>(c) < passed.size() && passed[static_cast<std::size_t>(c)]) {
      report.search[static_cast<std::size_t>(c)].state = SearchState::kPassedOver;
    } else {
      left.push_back(c);
    }
  }
  return left;
}

// The walks of the search: for each target, starts walks, each with its share of the
// budget. Walk start of target t is task t * starts + start.
struct Walks {
  const BalanceReport& report;
  const std::vector<ListedQuestion>& asked;
  const std::vector<int32_t>& targets;
  uint64_t budget;  // for each target
  uint32_t starts;  // walks for each target

  // The share of the budget of walk start.
  uint64_t BudgetOf(uint32_t start) const {
    return budget / starts + (start < budget % starts ? 1 : 0);
  }
};

// Runs every walk on jobs threads into walks; by target, the first walk that found a sheet
// (starts for none). A walk gives up once an earlier walk for the same target has found a
// sheet: the earliest walk that finds one is the one reported, whatever the threads did.
std::vector<uint32_t> RunWalks(const Walks& plan, std::vector<SheetScorer>& scorers, uint32_t jobs,
                               Progress* progress, std::vector<WalkResult>& walks) {
  const uint32_t starts = plan.starts;
  std::vector<std::atomic<uint32_t>> first_found(plan.targets.size());
  for (std::atomic<uint32_t>& found : first_found) found = starts;
  std::atomic<uint64_t> scored{0};
  RunTasks(
      jobs, walks.size(),
      [&](uint32_t worker, uint64_t task) {
        const std::size_t t = task / starts;
        const auto start = static_cast<uint32_t>(task % starts);
        // A walk after one that found a sheet is not needed: its budget counts as done.
        if (first_found[t].load() < start) {
          scored += plan.BudgetOf(start);
          return;
        }
        const uint64_t seed = DerivedSeed(plan.report.search_seed,
                                          uint64_t{kMostSearchStarts} * plan.targets[t] + start);
        walks[task] =
            WalkToDominant(scorers[worker], plan.asked, plan.targets[t], seed, plan.BudgetOf(start),
                           [&] { return first_found[t].load() < start; });
        scored += plan.BudgetOf(start);
        if (!walks[task].found) return;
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
                 const SheetScorer& prototype,
                 const std::function<std::vector<bool>()>& passed_over, uint32_t jobs,
                 Progress* progress) {
  const std::vector<int32_t> targets = CreaturesToSearch(report, asked, passed_over);
  if (targets.empty()) return;

  // The budget: as many sheets as were played for each creature, or a share of kSearchShares
  // times that; each creature's shared among its walks.
  const uint64_t shares = std::min<uint64_t>(targets.size(), kSearchShares);
  const uint64_t budget = std::max<uint64_t>(1, report.sheets * shares / targets.size());
  const auto starts =
      static_cast<uint32_t>(std::clamp<uint64_t>(budget / kLeastWalkBudget, 1, kMostSearchStarts));
  report.search_budget = budget;
  report.search_starts = starts;
  report.search_seed = report.seed;
  const Walks plan{report, asked, targets, budget, starts};

  std::vector<WalkResult> walks(uint64_t{starts} * targets.size());
  std::vector<SheetScorer> scorers(WorkersFor(jobs, walks.size()), prototype);
  const std::vector<uint32_t> first_found = RunWalks(plan, scorers, jobs, progress, walks);

  SheetScorer& check = scorers[0];
  for (std::size_t t = 0; t < targets.size(); ++t) {
    CreatureSearch& search = report.search[targets[t]];
    const uint32_t found = first_found[t];
    search.state = SearchState::kNotFound;
    search.scored = budget;
    if (found == starts) continue;
    const WalkResult& walk = walks[t * starts + found];
    // The walk's sheet, played in full once more.
    if (check.Score(walk.choices.data()).dominant != targets[t]) continue;
    search.state = SearchState::kFound;
    search.keys = SheetKeys(walk.choices);
    search.scored = walk.scored;
    for (uint32_t start = 0; start < found; ++start) search.scored += plan.BudgetOf(start);
  }
}

}  // namespace checker

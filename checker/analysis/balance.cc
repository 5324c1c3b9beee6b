#include "checker/analysis/balance.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <limits>

#include "checker/analysis/random.h"
#include "checker/analysis/rare_search.h"
#include "checker/analysis/task_pool.h"
#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"

namespace checker {
namespace {

// On a sheet of the question table every other answer to every question is scored (up to the
// first that changes the dominant creature): that costs about what scoring 3 + 2/3 * A sheets
// costs, for A other answers in all. The table takes one sheet in StrideFor(A), which adds
// about a tenth to the time of play.
uint64_t StrideFor(uint64_t alternatives) { return 30 + 5 * alternatives; }
// The table also counts the first sheets played, so that a short report has one too: up to
// 1000, and no more than make some 100000 other answers scored.
uint64_t FirstCounted(uint64_t alternatives) {
  return std::clamp<uint64_t>(100000 / std::max<uint64_t>(1, alternatives), 100, 1000);
}
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// What one thread gathers while it plays blocks of sheets.
struct Tally {
  Tally(const SheetScorer& prototype, std::size_t questions, std::size_t creatures)
      : scorer(prototype),
        choices(questions, 0),
        dominant(creatures, 0),
        secondary(creatures, 0),
        first_at(creatures, kNone),
        first_choices(creatures),
        changed(questions, 0) {}

  SheetScorer scorer;
  std::vector<uint8_t> choices;
  std::vector<uint64_t> dominant, secondary;
  uint64_t no_dominant = 0;
  std::vector<uint64_t> first_at;  // by creature: the first sheet it wins, kNone for none
  std::vector<std::vector<uint8_t>> first_choices;
  std::vector<uint64_t> changed;  // by question, over the sheets of the question table
  uint64_t impact_sheets = 0;
  // Shared by the threads: a bit for each creature that some sheet has made dominant.
  std::atomic<uint64_t>* won = nullptr;
};

// How the sheets are played.
struct Play {
  const std::vector<ListedQuestion>& asked;
  uint64_t sheets;
  bool exhaustive;
  uint64_t seed;
  bool sample_impact;  // count the question table on the first sheets and every stride-th
  uint64_t first;
  uint64_t stride;
  std::vector<int8_t>* outcomes;  // by sheet: the dominant creature, when kept
};

// The sheet numbered sheet in key string order: the last question changes fastest.
void SheetNumbered(const std::vector<ListedQuestion>& asked, uint64_t sheet, uint8_t* choices) {
  for (std::size_t j = asked.size(); j > 0; --j) {
    const auto choosable = static_cast<uint64_t>(asked[j - 1].choosable);
    choices[j - 1] = static_cast<uint8_t>(sheet % choosable);
    sheet /= choosable;
  }
}

// The sheet after choices in key string order.
void NextInOrder(const std::vector<ListedQuestion>& asked, uint8_t* choices) {
  std::size_t j = asked.size();
  while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
}

// Counts a sheet of the question table, the base sheet of the tally's scorer: for each
// question, whether some other answer to it changes the dominant creature.
void CountChanges(const std::vector<ListedQuestion>& asked, const uint8_t* choices,
                  const SheetOutcome& outcome, Tally& tally) {
  ++tally.impact_sheets;
  for (std::size_t j = 0; j < asked.size(); ++j) {
    for (int32_t c = 0; c < asked[j].choosable; ++c) {
      if (c == choices[j]) continue;
      if (tally.scorer.ScoreNeighbour(j, static_cast<uint8_t>(c)).dominant != outcome.dominant) {
        ++tally.changed[j];
        break;
      }
    }
  }
}

void CountOutcome(const SheetOutcome& outcome, uint64_t sheet, const uint8_t* choices,
                  std::size_t questions, Tally& tally) {
  if (outcome.dominant < 0) {
    ++tally.no_dominant;
    return;
  }
  ++tally.dominant[outcome.dominant];
  if (outcome.secondary >= 0) ++tally.secondary[outcome.secondary];
  // A thread takes its blocks in order, so its first win of a creature is its earliest.
  if (tally.first_at[outcome.dominant] == kNone) {
    tally.first_at[outcome.dominant] = sheet;
    tally.first_choices[outcome.dominant].assign(choices, choices + questions);
    tally.won->fetch_or(uint64_t{1} << outcome.dominant, std::memory_order_relaxed);
  }
}

void PlayBlock(const Play& play, Tally& tally, uint64_t block) {
  const uint64_t begin = block * kBlockSheets;
  const uint64_t end = std::min(begin + kBlockSheets, play.sheets);
  const std::vector<ListedQuestion>& asked = play.asked;
  uint8_t* choices = tally.choices.data();
  if (play.exhaustive) SheetNumbered(asked, begin, choices);
  Random random(DerivedSeed(play.seed, block));
  // The next sheet of the question table after the first ones: a multiple of the stride.
  uint64_t next_counted = play.sample_impact ? (begin + play.stride - 1) / play.stride * play.stride
                                             : std::numeric_limits<uint64_t>::max();
  for (uint64_t sheet = begin; sheet < end; ++sheet) {
    if (!play.exhaustive) {
      DrawSheet(asked, random, choices);
    } else if (sheet > begin) {
      NextInOrder(asked, choices);
    }
    bool counted = sheet == next_counted;
    if (counted) {
      next_counted += play.stride;
    } else {
      counted = play.sample_impact && sheet < play.first;
    }
    const SheetOutcome outcome =
        counted ? tally.scorer.SetBase(choices) : tally.scorer.Score(choices);
    if (play.outcomes != nullptr) (*play.outcomes)[sheet] = static_cast<int8_t>(outcome.dominant);
    if (counted) CountChanges(asked, choices, outcome, tally);
    CountOutcome(outcome, sheet, choices, asked.size(), tally);
  }
}

// The sheets on which another answer to question j changes the dominant creature, from the
// dominant creature of every sheet: the sheets that differ from one only in that answer lie
// stride apart in a run of choosable * stride sheets, and all of them count when their
// dominant creatures are not all the same.
uint64_t ChangedByQuestion(const std::vector<int8_t>& outcomes,
                           const std::vector<ListedQuestion>& asked, std::size_t j) {
  uint64_t stride = 1;
  for (std::size_t i = j + 1; i < asked.size(); ++i) {
    stride *= static_cast<uint64_t>(asked[i].choosable);
  }
  const auto choosable = static_cast<uint64_t>(asked[j].choosable);
  const uint64_t run = choosable * stride;
  constexpr uint64_t kPiece = 4096;
  std::vector<uint8_t> differs(kPiece);
  uint64_t changed = 0;
  for (uint64_t start = 0; start + run <= outcomes.size(); start += run) {
    for (uint64_t from = 0; from < stride; from += kPiece) {
      const std::size_t length = static_cast<std::size_t>(std::min(kPiece, stride - from));
      std::fill(differs.begin(), differs.begin() + static_cast<std::ptrdiff_t>(length), 0);
      const int8_t* first = &outcomes[start + from];
      for (uint64_t k = 1; k < choosable; ++k) {
        const int8_t* other = first + k * stride;
        for (std::size_t i = 0; i < length; ++i) differs[i] |= other[i] != first[i];
      }
      uint64_t differing = 0;
      for (std::size_t i = 0; i < length; ++i) differing += differs[i];
      changed += differing * choosable;
    }
  }
  return changed;
}

// The report before any sheet is played: the creatures and questions, every count at 0.
BalanceReport EmptyReport(const std::vector<ListedQuestion>& asked) {
  BalanceReport report;
  const std::size_t creatures = static_cast<std::size_t>(creast_u::CreatureCount);
  for (std::size_t c = 0; c < creatures; ++c) {
    report.creatures.push_back(creast_u::Creatures[c].name);
  }
  report.dominant.assign(creatures, 0);
  report.secondary.assign(creatures, 0);
  report.example.assign(creatures, std::nullopt);
  report.search.assign(creatures, CreatureSearch{});
  for (const ListedQuestion& q : asked) {
    report.impact.push_back(QuestionImpact{q.question, creaques::Questions[q.question], 0});
  }
  return report;
}

// Fills in how many sheets there are and which are played: all of them when there are at
// most limit, else limit random ones. Returns how many other answers one sheet has.
uint64_t ChooseSheets(const std::vector<ListedQuestion>& asked, uint64_t limit,
                      BalanceReport& report) {
  uint64_t count = 1;  // exactly, while that stays within the limit
  double possible = 1;
  uint64_t alternatives = 0;
  for (const ListedQuestion& q : asked) {
    // 1024 options make at most some 10^163 sheets, well within a double.
    possible *= q.choosable;
    const auto choosable = static_cast<uint64_t>(q.choosable);
    count = count > limit / choosable ? limit + 1 : count * choosable;
    alternatives += choosable - 1;
  }
  report.exhaustive = count <= limit;
  report.possible = possible;
  report.sheets = report.exhaustive ? count : limit;
  report.seed = report.exhaustive ? 0 : kBalanceSeed;
  return alternatives;
}

// Plays the sheets on jobs threads; returns what each thread gathered.
std::vector<Tally> PlayAll(const Play& play, const SheetScorer& prototype, uint32_t jobs,
                           Progress* progress) {
  const uint64_t sheets = play.sheets;
  const uint64_t blocks = (sheets + kBlockSheets - 1) / kBlockSheets;
  std::vector<Tally> tallies(
      WorkersFor(jobs, blocks),
      Tally(prototype, play.asked.size(), static_cast<std::size_t>(creast_u::CreatureCount)));
  std::atomic<uint64_t> played{0}, won{0};
  for (Tally& tally : tallies) tally.won = &won;
  const auto creatures = static_cast<int>(creast_u::CreatureCount);
  RunTasks(
      jobs, blocks,
      [&](uint32_t worker, uint64_t block) {
        PlayBlock(play, tallies[worker], block);
        played += std::min(kBlockSheets, sheets - block * kBlockSheets);
      },
      [&] {
        if (progress == nullptr) return;
        // After random sheets, a creature none of them made dominant is searched for, within
        // as many sheets as were played.
        const bool search = !play.exhaustive && std::popcount(won.load()) < creatures;
        progress->Show(Stage{"played", played.load(), sheets, "answer sheets",
                             LaterWork{search ? sheets : 0, 0}});
      });
  return tallies;
}

// Adds up the threads' tallies into the report; each creature's example is the earliest.
void AddUp(const std::vector<Tally>& tallies, BalanceReport& report) {
  std::vector<uint64_t> first_at(report.creatures.size(), kNone);
  for (const Tally& tally : tallies) {
    report.no_dominant += tally.no_dominant;
    for (std::size_t c = 0; c < report.creatures.size(); ++c) {
      report.dominant[c] += tally.dominant[c];
      report.secondary[c] += tally.secondary[c];
      if (tally.first_at[c] < first_at[c]) {
        first_at[c] = tally.first_at[c];
        report.example[c] = SheetKeys(tally.first_choices[c]);
      }
    }
    for (std::size_t j = 0; j < report.impact.size(); ++j) {
      report.impact[j].changed += tally.changed[j];
    }
    report.impact_sheets += tally.impact_sheets;
  }
}

}  // namespace

BalanceReport MeasureBalance(const BalanceSettings& settings) {
  const std::vector<ListedQuestion> asked = ListQuestions();
  BalanceReport report = EmptyReport(asked);
  const uint64_t alternatives = ChooseSheets(asked, std::max<uint64_t>(1, settings.limit), report);
  const uint32_t jobs = settings.jobs == 0 ? OnlineProcessors() : settings.jobs;

  // The question table comes from the outcomes of all sheets when they can be kept, and
  // otherwise from every stride-th sheet played.
  const bool keep = report.exhaustive && report.sheets <= settings.most_kept_outcomes;
  std::vector<int8_t> outcomes(keep ? report.sheets : 0);
  const uint64_t stride = keep ? 1 : StrideFor(alternatives);
  const uint64_t first = keep ? 0 : FirstCounted(alternatives);
  const Play play{asked, report.sheets, report.exhaustive,         report.seed, !keep,
                  first, stride,        keep ? &outcomes : nullptr};

  const SheetScorer prototype(asked);
  AddUp(PlayAll(play, prototype, jobs, settings.progress), report);
  report.impact_stride = stride;
  report.impact_first = keep ? report.sheets : std::min(report.sheets, first);
  if (keep) {
    report.impact_sheets = report.sheets;
    RunTasks(
        jobs, asked.size(),
        [&](uint32_t, uint64_t j) {
          report.impact[j].changed = ChangedByQuestion(outcomes, asked, j);
        },
        [] {});
  }

  if (!report.exhaustive) {
    SearchUnwon(report, asked, prototype, settings.passed_over, jobs, settings.progress);
  }
  if (settings.progress != nullptr) settings.progress->Clear();
  return report;
}

BalanceReport MeasureBalance(uint64_t limit) {
  BalanceSettings settings;
  settings.limit = limit;
  return MeasureBalance(settings);
}

namespace {

bool Wins(const BalanceReport& report, std::size_t c) {
  return report.example[c] || report.search[c].state == SearchState::kFound ||
         (c < report.proof.size() && report.proof[c].decision == Decision::kYes);
}

}  // namespace

bool EveryCreatureWins(const BalanceReport& report) {
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    if (!Wins(report, c)) return false;
  }
  return true;
}

bool EveryCreatureDecided(const BalanceReport& report) {
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    const bool never = report.exhaustive || report.search[c].state == SearchState::kNeverScores ||
                       (c < report.proof.size() && report.proof[c].decision == Decision::kNo);
    if (!Wins(report, c) && !never) return false;
  }
  return true;
}

}  // namespace checker

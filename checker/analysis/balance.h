// The outcome balance: which creature each possible answer sheet makes dominant.
//
// Plays every possible answer sheet (sheet_scorer.h), or a fixed series of random ones when
// there are too many, and counts for each creature how often it comes out dominant and how
// often secondary, keeping the first sheet (in sheet order) that each creature wins. The
// sheets are played in blocks of kBlockSheets on as many threads as asked; each block of
// random sheets draws from a seed of its own, derived from the report's seed and the block's
// number, so the report is the same for any number of threads, and the sheets of a shorter
// report are the first sheets of a longer one.
//
// After random sheets, each creature that none of them made dominant is searched for
// (rare_search.h) within a stated budget of sheets scored. For each question the report
// counts the sheets on which another answer to it changes the dominant creature: exactly from
// the outcomes of all sheets when every sheet was played (the sheets that differ only in that
// answer are all played), and otherwise by scoring every other answer on a fixed subset of
// the sheets played: the first impact_first and every impact_stride-th one.
//
// BalanceReport holds everything the printed form shows, as plain data.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checker/analysis/progress.h"
#include "checker/analysis/sheet_scorer.h"

namespace checker {

// The fixed seed of the random sheets, so that a report can be made again.
inline constexpr uint64_t kBalanceSeed = 1;
// The sheets of one block.
inline constexpr uint64_t kBlockSheets = 16384;
// The independent walks of the search for one creature, at most.
inline constexpr uint32_t kMostSearchStarts = 64;

// What the search did for one creature.
enum class SearchState : uint8_t {
  kNotNeeded,    // a sheet played makes it dominant, or every sheet was played
  kNeverScores,  // no option a key can choose moves a stat it has a value on: it always
                 // scores 0, so no sheet makes it dominant
  kFound,        // the search found a sheet that makes it dominant
  kNotFound,     // the search spent its budget without finding one
  kPassedOver,   // its terms alone show that no sheet makes it dominant (BalanceSettings'
                 // passed_over), so it was left to the proof without a search
};

struct CreatureSearch {
  SearchState state = SearchState::kNotNeeded;
  std::optional<std::string> keys;  // kFound: the sheet found, as the keys typed
  uint64_t scored = 0;              // the sheets the search scored for it
};

// What the proof (a constraint solver, after the search) decided of a creature or a question.
enum class Decision : uint8_t {
  kNotAsked,  // nothing was left to decide
  kYes,       // a sheet makes the creature dominant; two sheets that differ only in the
              // question's answer have different dominant creatures
  kNo,        // proved: no sheet makes the creature dominant; the question's answer never
              // changes the dominant creature
  kUnknown,   // the proof's time ran out first
};

// What keeps a creature that no sheet makes dominant from being so.
enum class Blockers : uint8_t {
  kNotFound,   // the proof's time ran out before it found them
  kNoScore,    // it never scores above 0
  kEachAlone,  // creatures that it never ranks before, each of them alone
  kTogether,   // creatures that it never ranks before all at once; none can be left out
  kFewest,     // as kTogether, and no fewer creatures do
};

struct CreatureDecision {
  Decision decision = Decision::kNotAsked;
  std::optional<std::string> keys;  // kYes: the sheet, as the keys typed
  Blockers blocking = Blockers::kNotFound;
  std::vector<int32_t> blockers;  // kEachAlone, kTogether, kFewest: in table order
};

// How often another answer to a question changes the dominant creature.
struct QuestionImpact {
  int32_t question = 0;  // index in Questions
  std::string text;      // as stored
  uint64_t changed = 0;  // sheets of those counted on which some other answer to it does
  // Whether another answer to it ever changes the dominant creature, when no sheet counted
  // showed one; kNo and kYes also when every sheet was played and counted.
  Decision proof = Decision::kNotAsked;
};

struct BalanceReport {
  bool exhaustive = true;  // every possible sheet was played, or else random ones
  uint64_t seed = 0;       // of the random sheets
  uint64_t sheets = 0;     // how many were played
  double possible = 0;     // how many different sheets there are
  std::vector<std::string> creatures;
  std::vector<uint64_t> dominant;   // by creature: sheets that make it dominant
  std::vector<uint64_t> secondary;  // by creature: sheets that make it secondary
  uint64_t no_dominant = 0;
  // By creature: the keys of the first sheet played that makes it dominant.
  std::vector<std::optional<std::string>> example;

  // The search, after random sheets: by creature, and what it was given.
  std::vector<CreatureSearch> search;
  uint64_t search_budget = 0;  // sheets it may score for each creature searched
  uint32_t search_starts = 0;  // walks for each creature, each with its share of the budget
  uint64_t search_seed = 0;    // the walks' seeds are derived from it

  // The proof, after the search: by creature; what it was given, and whether the data's
  // values are large enough to wrap in 32 bits (then it computed as createst does, in 32-bit
  // arithmetic). Every sheet it gives was played before it counts.
  std::vector<CreatureDecision> proof;
  bool proved = false;       // the proof ran
  double proof_seconds = 0;  // the time it was given in all
  bool proof_wraps = false;

  // By question asked, in interview order; over impact_sheets sheets: every one played, or
  // those numbered (in play order, from 0) below impact_first or a multiple of impact_stride.
  std::vector<QuestionImpact> impact;
  uint64_t impact_sheets = 0;
  uint64_t impact_first = 0;
  uint64_t impact_stride = 1;
};

struct BalanceSettings {
  uint64_t limit = 1000000;      // play every sheet when there are at most this many (at
                                 // least 1), otherwise this many random ones
  uint32_t jobs = 1;             // threads; 0 for one per online processor
  Progress* progress = nullptr;  // told how far the report has got, when set
  // When every sheet is played, each one's dominant creature is kept (a byte each) for the
  // question table, while there are at most this many; beyond, the table is counted on a
  // subset, as for random sheets.
  uint64_t most_kept_outcomes = uint64_t{1} << 26;
  // The creatures that the search passes over, known to be dominant on no sheet already: a
  // mark by creature (an empty list, or no function, for none). Asked once, and only when some
  // creature is left to search for; a creature that a sheet played makes dominant is never
  // passed over.
  std::function<std::vector<bool>()> passed_over;
};

// Plays the sheets of the loaded tables as settings say.
BalanceReport MeasureBalance(const BalanceSettings& settings);

// On one thread, without progress.
BalanceReport MeasureBalance(uint64_t limit);

// Whether some sheet is known to make each creature dominant (played, found by search or by
// the proof).
bool EveryCreatureWins(const BalanceReport& report);

// Whether each creature is decided: some sheet is known to make it dominant, or it is known
// that none does (every sheet played, or proved).
bool EveryCreatureDecided(const BalanceReport& report);

}  // namespace checker

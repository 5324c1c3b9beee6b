// The outcome balance: which creature each possible answer sheet makes dominant.
//
// Plays every possible answer sheet (sheet_scorer.h), or a fixed series of random ones when
// there are too many, and counts for each creature how often it comes out dominant and how
// often secondary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checker/sheet_scorer.h"

namespace checker {

struct BalanceReport {
  bool exhaustive = true;  // every possible sheet was played, or else random ones
  uint64_t seed = 0;       // of the random sheets
  uint64_t sheets = 0;     // how many were played
  double possible = 0;     // how many different sheets there are
  std::vector<std::string> creatures;
  std::vector<uint64_t> dominant;   // by creature: sheets that make it dominant
  std::vector<uint64_t> secondary;  // by creature: sheets that make it secondary
  uint64_t no_dominant = 0;
  std::vector<std::optional<std::string>> example;  // by creature: keys of a sheet it wins
};

// The fixed seed of the random sheets, so that a report can be made again.
inline constexpr uint64_t kBalanceSeed = 1;

// Plays every possible sheet of the loaded tables when there are at most limit of them, and
// otherwise limit random sheets (limit at least 1).
BalanceReport MeasureBalance(uint64_t limit);

// The printed form of the report.
std::string FormatBalance(const BalanceReport& report);

}  // namespace checker

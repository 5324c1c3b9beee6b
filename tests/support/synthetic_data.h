// Data files made up for tests and measurements, the same for a given seed everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

struct DataPair {
  std::string stats;      // creastat.txt
  std::string questions;  // creaques.txt
};

// The largest pair the tables hold: 64 creatures with a value (-10..10) on each of 256 stats in
// 64 groups; 256 questions of 4 options; 4 effects (-3..5) on each option, 4096 in all.
DataPair MaximumPair(uint64_t seed);

// A small pair of random shape (up to 6 creatures, 8 stats, 6 questions of up to 5 options)
// whose values include the awkward ones: 0, 32000, halves of 32000 that add up to it, the
// largest magnitudes that do not wrap and the smallest that do, the 32-bit extremes; with
// repeated records and stats named again under another group.
DataPair AwkwardPair(uint64_t seed);

// 60 questions of two options: the first adds 1 to stat A, the second 1 to stat B (both in
// group Mood). Creatures C1 to C5 have A 5 and B 1 to 5; creature Rare, listed last, has A 5
// and B 0, and is dominant exactly when 1 to 9 answers are the second (the user's level on B
// is then 0), which about one random sheet in 65 million is.
inline constexpr int kRareQuestions = 60;
DataPair RareCreaturePair();

}  // namespace testing_support

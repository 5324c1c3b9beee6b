// Data pairs that random play and a search get wrong and a proof must get right, made the same
// for a given seed everywhere: for the proof's tests and its benchmark.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/synthetic_data.h"

namespace testing_support {

// A plateau: 60 questions of two options, the first adds 1 to stat A, the second 1 to stat B
// (group Mood). Common has A 5 and B 1; Rare, listed after it, has A 5 and B 0, the same levels
// but on B. Rare is dominant exactly when 1 to 9 answers are the second (about one sheet in
// 10^8); on every other sheet with a second answer it scores exactly 1 below Common, so a search
// led by its margin has nothing to follow. Every question matters: from 9 second answers to 10.
inline constexpr int kPlateauQuestions = 60;
DataPair PlateauPair();

// A tie: a 13-question quiz (844,800,000 sheets) of eight creatures in which Twin, listed last,
// has twice the values of Whale, listed before it, and so the same levels: it ties Whale at
// best and is never dominant. Every other creature wins some sheet.
DataPair TiePair();

// A large quiz of the shape real ones have: 32 creatures with values on about 180 stats in 7
// groups, 36 questions of 5 options, about 3,800 effects (mostly small gains, some losses).
// Some creatures are made so that random sheets rarely or never make them dominant: doubles
// of creatures listed before them, and blends of two others.
DataPair LargeQuizPair(uint64_t seed);

// A small pair for comparing with exhaustive play: a few creatures, stats, questions and
// options, with negative and absent values, ties (creatures with equal levels), repeated
// effects, stats no option moves and options with equal effects; with wide, values near 32000
// and values large enough to wrap in 32 bits as well.
DataPair SmallProofPair(uint64_t seed, bool wide);

}  // namespace testing_support

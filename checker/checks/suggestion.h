// Did-you-mean: the stat name an unknown word in the question file was probably meant to be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace checker {

// The stat whose name is closest to word by edit distance (in bytes, with Latin letters that
// look like Cyrillic ones taken as those), when one is close enough to be a misspelling of
// it; -1 otherwise. Costs no more than the word's length times
// the number of stats whose names are about as long.
int32_t ClosestStat(std::string_view word);

// The number of single-byte insertions, deletions, replacements and swaps of neighbours that
// turn a into b (each part of the text changed once at most) when it is at most limit (at most
// kMostEdits), and limit + 1 otherwise.
inline constexpr std::size_t kMostEdits = 2;
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace checker

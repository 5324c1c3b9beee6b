// Did-you-mean: the stat name an unknown word in the question file was probably meant to be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace checker {

// The stat whose name is closest to word by edit distance (in bytes, with Latin letters that
// look like Cyrillic ones taken as those), when one is close enough to be a misspelling of
// it; -1 otherwise. Costs no more than the word's length times
// the number of stats whose names are about as long.
int32_t ClosestStat(std::string_view word);

// The same among count names (name_of gives each), but for the one numbered except.
int32_t ClosestName(std::string_view word, int32_t count,
                    const std::function<std::string_view(int32_t)>& name_of, int32_t except = -1);

// The number of single-byte insertions, deletions, replacements and swaps of neighbours that
// turn a into b (each part of the text changed once at most) when it is at most limit (at most
// kMostEdits), and limit + 1 otherwise.
inline constexpr std::size_t kMostEdits = 2;
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace checker

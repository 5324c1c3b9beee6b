#include "checker/checks/suggestion.h"

#include <algorithm>
#include <array>
#include <string>

#include "checker/checks/letters.h"
#include "profiles/profile_tables.h"

namespace checker {

std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
  // What the two share at their start and at their end costs nothing.
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  const std::size_t n = a.size(), m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  // Only the cells within limit of the diagonal can stay within limit: row i keeps the cells
  // of columns i - limit .. i + limit, cell k standing for column i + k - limit. The rows
  // before it are kept for the swaps.
  constexpr std::size_t kWidth = 2 * kMostEdits + 1;
  constexpr std::size_t kFar = SIZE_MAX / 2;
  using Row = std::array<std::size_t, kWidth>;
  const std::size_t width = 2 * limit + 1;
  Row before{}, previous{}, current{};
  before.fill(kFar);
  previous.fill(kFar);
  for (std::size_t k = limit; k < width; ++k) previous[k] = k - limit;  // row 0: column j costs j
  for (std::size_t i = 1; i <= n; ++i) {
    std::size_t best = kFar;
    for (std::size_t k = 0; k < width; ++k) {
      const std::size_t column = i + k;  // the column plus limit
      if (column < limit || column - limit > m) {
        current[k] = kFar;
        continue;
      }
      const std::size_t j = column - limit;
      if (j == 0) {
        current[k] = i;
      } else {
        std::size_t up = k + 1 < width ? previous[k + 1] + 1 : kFar;
        std::size_t left = k > 0 ? current[k - 1] + 1 : kFar;
        std::size_t diagonal = previous[k] + (a[i - 1] != b[j - 1] ? 1 : 0);
        std::size_t cost = std::min({up, left, diagonal});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
          cost = std::min(cost, before[k] + 1);
        }
        current[k] = cost;
      }
      best = std::min(best, current[k]);
    }
    if (best > limit) return limit + 1;
    before = previous;
    previous = current;
  }
  return std::min(previous[m + limit - n], limit + 1);
}

int32_t ClosestStat(std::string_view word) {
  // Close enough: at most two edits, and at most one for every three bytes of the stat name.
  // Letters are compared as they look: a Latin 'o' is the Cyrillic 'о' here.
  const std::string folded = FoldLookAlikes(word);
  int32_t best = -1;
  std::size_t best_distance = kMostEdits + 1;
  for (int32_t s = 0; s < creast_u::StatCount && best_distance > 0; ++s) {
    const std::string& name = creast_u::Stats[s].name;
    std::size_t limit = std::min(best_distance - 1, name.size() / 3);
    std::size_t length_gap =
        word.size() > name.size() ? word.size() - name.size() : name.size() - word.size();
    if (length_gap > limit) continue;
    std::size_t distance = EditDistance(folded, FoldLookAlikes(name), limit);
    if (distance <= limit) {
      best = s;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace checker

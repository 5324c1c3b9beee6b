#include "checker/checks/suggestion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "checker/checks/letters.h"
#include "profiles/profile_tables.h"

namespace checker {

namespace {

// How many bytes a and b share along their start (from the front) or along their end, as same
// compares bytes; runs of equal bytes are skipped a block at a time.
constexpr std::size_t kRun = 64;

template <typename Same>
std::size_t SharedStart(const char* a, const char* b, std::size_t most, Same same) {
  std::size_t i = 0;
  while (i < most) {
    if (most - i >= kRun && std::memcmp(a + i, b + i, kRun) == 0) {
      i += kRun;
      continue;
    }
    const std::size_t stop = std::min(most, i + kRun);
    while (i < stop && a[i] == b[i]) ++i;
    if (i == stop) continue;
    if (!same(a[i], b[i])) break;
    ++i;
  }
  return i;
}

template <typename Same>
std::size_t SharedEnd(std::string_view a, std::string_view b, Same same) {
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t i = 0;  // bytes shared at the end so far
  while (i < most) {
    const char* x = a.data() + a.size() - i;
    const char* y = b.data() + b.size() - i;
    if (most - i >= kRun && std::memcmp(x - kRun, y - kRun, kRun) == 0) {
      i += kRun;
      continue;
    }
    if (!same(x[-1], y[-1])) break;
    ++i;
  }
  return i;
}

template <typename Same>
std::size_t BoundedDistance(std::string_view a, std::string_view b, std::size_t limit, Same same) {
  // What the two share at their start and at their end costs nothing.
  const std::size_t start = SharedStart(a.data(), b.data(), std::min(a.size(), b.size()), same);
  a.remove_prefix(start);
  b.remove_prefix(start);
  const std::size_t end = SharedEnd(a, b, same);
  a.remove_suffix(end);
  b.remove_suffix(end);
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
    std::size_t best = kFar, best_k = 0;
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
        std::size_t diagonal = previous[k] + (same(a[i - 1], b[j - 1]) ? 0 : 1);
        std::size_t cost = std::min({up, left, diagonal});
        if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
          cost = std::min(cost, before[k] + 1);
        }
        current[k] = cost;
      }
      if (current[k] < best) {
        best = current[k];
        best_k = k;
      }
    }
    if (best > limit) return limit + 1;
    before = previous;
    previous = current;
    // Once the rows stay the same, each cell one edit further from the best one per cell away,
    // they stay so for as long as the best cell's diagonal goes on matching: the rows of such a
    // run are skipped. Only rows whose columns all lie inside b are skipped.
    bool steady = before == previous && i > limit;
    for (std::size_t k = 0; k < width && steady; ++k) {
      steady = previous[k] == best + (k > best_k ? k - best_k : best_k - k);
    }
    if (!steady || i + width > m) continue;
    const std::size_t j = i + best_k - limit;  // the best cell's column in row i
    const std::size_t most = std::min(n - i, m - (i + width - 1));
    i += SharedStart(a.data() + i, b.data() + j, most, same);
  }
  return std::min(previous[m + limit - n], limit + 1);
}

bool SameLooking(char x, char y) { return FoldedLetter(x) == FoldedLetter(y); }

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
  return BoundedDistance(a, b, limit, [](char x, char y) { return x == y; });
}

int32_t ClosestName(std::string_view word, int32_t count,
                    const std::function<std::string_view(int32_t)>& name_of, int32_t except) {
  // Close enough: at most two edits, and at most one for every three bytes of the name.
  // Letters are compared as they look: a Latin 'o' is the Cyrillic 'о' here.
  int32_t best = -1;
  std::size_t best_distance = kMostEdits + 1;
  for (int32_t i = 0; i < count && best_distance > 0; ++i) {
    if (i == except) continue;
    const std::string_view name = name_of(i);
    std::size_t limit = std::min(best_distance - 1, name.size() / 3);
    std::size_t length_gap =
        word.size() > name.size() ? word.size() - name.size() : name.size() - word.size();
    if (length_gap > limit) continue;
    std::size_t distance = BoundedDistance(word, name, limit, SameLooking);
    if (distance <= limit) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

int32_t ClosestStat(std::string_view word) {
  return ClosestName(word, creast_u::StatCount,
                     [](int32_t s) { return std::string_view(creast_u::Stats[s].name); });
}

}  // namespace checker

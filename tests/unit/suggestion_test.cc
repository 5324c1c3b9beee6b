// "Did you mean": the bounded edit distance against a plain full-table one, and its limits.
#include "checker/checks/suggestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Insertions, deletions, replacements and swaps of neighbours, over the whole table.
std::size_t FullDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i bytes of a and the first j bytes of b. The extra
  // row and column stand for the empty prefixes, which cost one edit for each byte of the other
  // word.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
      // A swap builds on the prefixes before both bytes, so nothing can be edited between a
      // swapped pair: "ca" to "abc" costs 3 here, not the 2 of swapping first and then inserting
      // the b.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

TEST(SuggestionTest, BoundedDistanceCountsEachKindOfEdit) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t limit, expected;
  };
  // A distance beyond the limit is reported as limit + 1: "Zzzz" against "Bold" needs 4 edits, but
  // with limit 1 the result is 2.
  const Case cases[] = {
      {"Calm", "Calm", 2, 0},   {"Calmm", "Calm", 2, 1}, {"Clam", "Calm", 2, 1},
      {"Cal", "Calm", 2, 1},    {"Colm", "Calm", 2, 1},  {"Bo", "Bold", 2, 2},
      {"Zzz", "Bold", 2, 3},    {"Zzzz", "Bold", 1, 2},  {"", "ab", 2, 2},
      {"", "abc", 2, 3},        {"abcd", "badc", 2, 2},  {"ca", "abc", 2, 3},
      {"Night", "Nigth", 0, 1}, {"x", "x", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checker::EditDistance(c.a, c.b, c.limit), c.expected) << c.a << " " << c.b;
  }
}

TEST(SuggestionTest, BoundedDistanceAgreesWithTheFullTable) {
  std::mt19937 random(7);
  // Three letters and at most nine bytes make equal neighbours and swaps frequent.
  std::uniform_int_distribution<int> length(0, 9), letter(0, 2), limit(0, 2);
  for (int round = 0; round < 20000; ++round) {
    std::string a, b;
    for (int i = length(random); i > 0; --i) a.push_back(static_cast<char>('a' + letter(random)));
    for (int i = length(random); i > 0; --i) b.push_back(static_cast<char>('a' + letter(random)));
    auto most = static_cast<std::size_t>(limit(random));
    std::size_t full = FullDistance(a, b);
    EXPECT_EQ(checker::EditDistance(a, b, most), std::min(full, most + 1)) << a << " " << b;
  }
}

TEST(SuggestionTest, LongWordsCostOnlyTheBand) {
  // Two words of a million bytes, two edits apart: far more than a full table could hold.
  std::string a(1000000, 'n'), b = a;
  // One replacement and one deletion: exactly 2 with limit 2, and also 2 with limit 1, where it
  // means "more than 1".
  b[10] = 'x';
  b.erase(500000, 1);
  EXPECT_EQ(checker::EditDistance(a, b, 2), 2u);
  EXPECT_EQ(checker::EditDistance(a, b, 1), 2u);
  EXPECT_EQ(checker::EditDistance(a, a + "xyz", 2), 3u);
}

}  // namespace

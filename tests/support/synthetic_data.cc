/*
 * Builds stat and question files as text in memory, either from a seeded generator or, for the
 * rare-creature pair, from plain loops. A seeded function makes one generator and feeds its draws
 * straight into the text as it goes. Adding, removing or moving a draw therefore changes what
 * follows it for the same seed. Lines end in CR LF.
 */
#include "tests/support/synthetic_data.h"

namespace testing_support {
namespace {

// splitmix64: a small generator whose sequence does not depend on the library.
class Numbers {
 public:
  explicit Numbers(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A number in low..high.
  int64_t Between(int64_t low, int64_t high) {
    // Needs low <= high, since the span is the divisor and must not be 0. Between(-10, 10) takes
    // the remainder by 21, which is 0..20, and shifts it to -10..10.
    return low + static_cast<int64_t>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  bool OneIn(int n) { return Next() % static_cast<uint64_t>(n) == 0; }

 private:
  uint64_t state_;
};

std::string N(int64_t n) { return std::to_string(n); }

// Mostly small values, now and then an awkward one.
int64_t AwkwardValue(Numbers& numbers, int64_t small) {
  static const int64_t kAwkward[] = {0,          32000,      16000,          -16000,
                                     429496729,  -429496729, 429496730,      -429496730,
                                     1000000000, 2147483647, -2147483647 - 1};
  if (!numbers.OneIn(4)) return numbers.Between(-small, small);
  return kAwkward[numbers.Next() % (sizeof kAwkward / sizeof kAwkward[0])];
}

}  // namespace

DataPair MaximumPair(uint64_t seed) {
  Numbers numbers(seed);
  DataPair pair;
  for (int c = 0; c < 64; ++c) {
    for (int s = 0; s < 256; ++s) {
      // s % 64 keeps a stat in one group for all creatures: S0, S64, S128 and S192 share G0, so
      // each group gets four stats.
      pair.stats +=
          "C" + N(c) + " G" + N(s % 64) + " S" + N(s) + " " + N(numbers.Between(-10, 10)) + "\r\n";
    }
  }
  for (int q = 0; q < 256; ++q) {
    pair.questions += "? \"Question " + N(q) + "\"\r\n";
    for (int o = 0; o < 4; ++o) {
      pair.questions += "  : \"Option " + N(q) + "." + N(o) + "\"";
      for (int e = 0; e < 4; ++e) {
        pair.questions += " S" + N(numbers.Between(0, 255)) + " " + N(numbers.Between(-3, 5));
      }
      pair.questions += "\r\n";
    }
  }
  return pair;
}

DataPair AwkwardPair(uint64_t seed) {
  Numbers numbers(seed);
  DataPair pair;
  const int creatures = static_cast<int>(numbers.Between(1, 6));
  const int stats = static_cast<int>(numbers.Between(1, 8));
  const int groups = static_cast<int>(numbers.Between(1, 3));
  for (int c = 0; c < creatures; ++c) {
    for (int s = 0; s < stats; ++s) {
      // The gaps can leave a stat or creature out of the stats text altogether, while the effects
      // below still draw from the full range of stat numbers.
      if (numbers.OneIn(4)) continue;
      int records = numbers.OneIn(6) ? 2 : 1;
      for (int r = 0; r < records; ++r) {
        // Drawn anew for each record, so a repeated record can differ in group as well as value.
        // With 3 groups, S4 normally goes to G1.
        int group =
            numbers.OneIn(8) ? static_cast<int>(numbers.Between(0, groups - 1)) : s % groups;
        pair.stats += "C" + N(c) + " G" + N(group) + " S" + N(s) + " " +
                      N(AwkwardValue(numbers, 10)) + "\r\n";
      }
    }
  }
  const int questions = static_cast<int>(numbers.Between(1, 6));
  for (int q = 0; q < questions; ++q) {
    pair.questions += "? \"Q" + N(q) + "\"\r\n";
    const int options = static_cast<int>(numbers.Between(1, 5));
    for (int o = 0; o < options; ++o) {
      pair.questions += ": \"O" + N(o) + "\"";
      const int effects = static_cast<int>(numbers.Between(0, 4));
      for (int e = 0; e < effects; ++e) {
        pair.questions +=
            " S" + N(numbers.Between(0, stats - 1)) + " " + N(AwkwardValue(numbers, 5));
      }
      pair.questions += "\r\n";
    }
  }
  return pair;
}

DataPair RareCreaturePair() {
  DataPair pair;
  for (int k = 1; k <= 5; ++k) {
    const std::string name = "C" + std::to_string(k);
    // k is both the creature's number and its B value: k = 3 gives C3 an A of 5 and a B of 3.
    pair.stats += name + " Mood A 5\r\n" + name + " Mood B " + std::to_string(k) + "\r\n";
  }
  pair.stats += "Rare Mood A 5\r\nRare Mood B 0\r\n";
  for (int q = 1; q <= kRareQuestions; ++q) {
    pair.questions += "? \"Q" + std::to_string(q) + "\"\r\n: \"a\" A 1\r\n: \"b\" B 1\r\n";
  }
  return pair;
}

}  // namespace testing_support

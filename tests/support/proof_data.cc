/*
 * Writes data pairs as text: creature records on one side, questions with their options and
 * effects on the other. The larger pairs draw from one seeded generator, so an added, removed or
 * reordered draw changes what comes after it. A stat's group is its index modulo the number of
 * groups, which gives a stat the same group for each creature in a pair.
 */
#include "tests/support/proof_data.h"

#include <vector>

#include "checker/analysis/random.h"

namespace testing_support {
namespace {

std::string N(int64_t n) { return std::to_string(n); }

// A number in low..high.
int64_t Between(checker::Random& random, int64_t low, int64_t high) {
  // Both ends are included: -4..4 asks for one of 9 numbers, 0 to 8, and shifts it down by 4. The
  // width has to fit in 32 bits.
  return low + random.Below(static_cast<uint32_t>(high - low + 1));
}

std::string Record(const std::string& creature, int group, int stat, int64_t value) {
  return creature + " G" + N(group) + " S" + N(stat) + " " + N(value) + "\r\n";
}

}  // namespace

DataPair PlateauPair() {
  DataPair pair;
  pair.stats = "Common Mood A 5\r\nCommon Mood B 1\r\nRare Mood A 5\r\nRare Mood B 0\r\n";
  // One option moves only A and the other only B, so just the number of second answers counts: k
  // of them add 60 - k to A and k to B.
  for (int q = 1; q <= kPlateauQuestions; ++q) {
    pair.questions += "? \"Q" + N(q) + "\"\r\n: \"a\" A 1\r\n: \"b\" B 1\r\n";
  }
  return pair;
}

DataPair TiePair() {
  // That each of the other creatures wins some sheet depends on this seed and the order of the
  // draws, so check it again after changing either.
  checker::Random random(18);
  static const char* const kNames[] = {"Fox", "Owl", "Bear", "Whale", "Cat", "Dog", "Hare"};
  constexpr int kStats = 12, kGroups = 4;
  DataPair pair;
  std::vector<int64_t> whale;
  for (const char* name : kNames) {
    for (int s = 0; s < kStats; ++s) {
      const int64_t value = Between(random, 1, 10);
      if (std::string(name) == "Whale") whale.push_back(value);
      pair.stats += Record(name, s % kGroups, s, value);
    }
  }
  // Twin draws nothing, and its records are appended after the others because its place in the
  // list decides the tie.
  for (int s = 0; s < kStats; ++s) pair.stats += Record("Twin", s % kGroups, s, 2 * whale[s]);
  // 5^5 * 4^6 * 6 * 11 sheets.
  static const int kOptions[] = {5, 4, 5, 4, 5, 4, 6, 5, 4, 5, 4, 11, 4};
  for (std::size_t q = 0; q < std::size(kOptions); ++q) {
    pair.questions += "? \"Q" + N(static_cast<int64_t>(q + 1)) + "\"\r\n";
    for (int o = 0; o < kOptions[q]; ++o) {
      pair.questions += ": \"O" + N(o + 1) + "\"";
      const int64_t effects = Between(random, 1, 3);
      for (int64_t e = 0; e < effects; ++e) {
        // Stats are drawn independently, so an option can name the same stat twice.
        pair.questions += " S" + N(Between(random, 0, kStats - 1)) + " " + N(Between(random, 1, 3));
      }
      pair.questions += "\r\n";
    }
  }
  return pair;
}

DataPair LargeQuizPair(uint64_t seed) {
  checker::Random random(seed);
  constexpr int kStats = 180, kGroups = 7, kBase = 28, kCreatures = 32;
  // 36 * 5 * 21 gives 3,780 effects.
  constexpr int kQuestions = 36, kOptions = 5, kEffects = 21;
  // Each base creature's values (-1: none), then the doubles and the blends.
  std::vector<std::vector<int64_t>> values(kCreatures, std::vector<int64_t>(kStats, -1));
  for (int c = 0; c < kBase; ++c) {
    for (int s = 0; s < kStats; ++s) {
      // About 15 values in 100 stay at -1 and get no record below.
      if (random.Below(100) < 85) values[c][s] = Between(random, 0, 10);
    }
  }
  auto twice = [&](int from) {
    std::vector<int64_t> v = values[from];
    for (int64_t& x : v) x = x < 0 ? -1 : 2 * x;
    return v;
  };
  auto blend = [&](int a, int b) {
    std::vector<int64_t> v(kStats, -1);
    for (int s = 0; s < kStats; ++s) {
      // A value missing in either parent is missing in the blend, and halves round down: 3 and 4
      // give 3.
      if (values[a][s] >= 0 && values[b][s] >= 0) v[s] = (values[a][s] + values[b][s]) / 2;
    }
    return v;
  };
  // The sources are all base rows, so these lines have to follow the loop that fills them. The
  // doubles come after their originals in the list.
  values[28] = twice(5);
  values[29] = twice(17);
  values[30] = blend(2, 9);
  values[31] = blend(12, 20);
  DataPair pair;
  for (int c = 0; c < kCreatures; ++c) {
    const std::string name = "C" + N(c);
    for (int s = 0; s < kStats; ++s) {
      if (values[c][s] >= 0) pair.stats += Record(name, s % kGroups, s, values[c][s]);
    }
  }
  for (int q = 0; q < kQuestions; ++q) {
    pair.questions += "? \"Q" + N(q + 1) + "\"\r\n";
    for (int o = 0; o < kOptions; ++o) {
      pair.questions += ": \"O" + N(o + 1) + "\"";
      for (int e = 0; e < kEffects; ++e) {
        const int64_t value =
            random.Below(100) < 15 ? Between(random, -2, -1) : Between(random, 1, 3);
        pair.questions += " S" + N(random.Below(kStats)) + " " + N(value);
      }
      pair.questions += "\r\n";
    }
  }
  return pair;
}

DataPair SmallProofPair(uint64_t seed, bool wide) {
  checker::Random random(seed);
  static const int64_t kWide[] = {32000,      16000,      -16000,         31999,
                                  -32000,     429496729,  -429496729,     429496730,
                                  1000000000, 2147483647, -2147483647 - 1};
  // Only a wide pair makes the extra draw, so wide and narrow pairs of one seed differ in more
  // than their large values.
  auto value = [&](int64_t small) {
    if (wide && random.Below(5) == 0) return kWide[random.Below(std::size(kWide))];
    return Between(random, -small, small);
  };
  const auto creatures = static_cast<int>(Between(random, 1, 5));
  const auto stats = static_cast<int>(Between(random, 1, 6));
  const auto groups = static_cast<int>(Between(random, 1, 3));
  DataPair pair;
  std::vector<std::vector<int64_t>> kept;  // each creature's values, for the ties
  for (int c = 0; c < creatures; ++c) {
    const std::string name = "C" + N(c);
    std::vector<int64_t> mine(stats);
    // Now and then a creature with an earlier one's levels: the same values, or twice them.
    const bool tie = c > 0 && random.Below(4) == 0;
    const int64_t factor = random.Below(2) == 0 ? 1 : 2;
    // The first creature has nothing to copy; tie is false for it, which also avoids a draw from
    // an empty range.
    const std::vector<int64_t> like = tie ? kept[random.Below(static_cast<uint32_t>(c))] : mine;
    for (int s = 0; s < stats; ++s) {
      if (tie) {
        // 32000 marks a missing value and must not be doubled. A wide 16000 doubled becomes 32000,
        // and so counts as missing too.
        mine[s] = like[s] == 32000 ? 32000 : like[s] * factor;
      } else {
        mine[s] = random.Below(4) == 0 ? 32000 : value(10);  // 32000: no value
      }
      // A missing value normally has no record; in a wide pair about one in three is written out
      // as 32000.
      if (mine[s] != 32000 || (wide && random.Below(3) == 0)) {
        pair.stats += Record(name, s % groups, s, mine[s]);
      }
    }
    kept.push_back(mine);
  }
  const auto questions = static_cast<int>(Between(random, 1, 5));
  for (int q = 0; q < questions; ++q) {
    pair.questions += "? \"Q" + N(q) + "\"\r\n";
    const auto options = static_cast<int>(Between(random, 1, 4));
    std::string last;
    for (int o = 0; o < options; ++o) {
      std::string effects;
      if (o > 0 && random.Below(4) == 0) {
        effects = last;  // the same effects as the option before
      } else {
        // Stats past the last one that creatures have values on are moved by nothing else.
        const int64_t count = Between(random, 0, 3);
        for (int64_t e = 0; e < count; ++e) {
          // The upper end is stats, not stats - 1, so that effects can reach the extra stat
          // recorded at the end.
          effects += " S" + N(Between(random, 0, stats)) + " " + N(value(4));
        }
      }
      pair.questions += ": \"O" + N(o) + "\"" + effects + "\r\n";
      last = effects;
    }
  }
  // A stat that no creature has a value on (32000 is none), which options move all the same:
  // it counts in the first group's maximum.
  pair.stats += Record("C0", 0, stats, 32000);
  return pair;
}

}  // namespace testing_support

// Random numbers for the balance report: the same sequence for a given seed everywhere, and
// random answer sheets drawn from them.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/checks/questionnaire_check.h"

namespace checker {

// The splitmix64 finaliser: spreads the bits of x over the whole word.
inline uint64_t Mix64(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// The seed of one of many independent series drawn from one seed: block sheets, search starts.
inline uint64_t DerivedSeed(uint64_t seed, uint64_t index) {
  return Mix64(seed ^ Mix64(index + 0x9E3779B97F4A7C15u));
}

// xoshiro256**, seeded through splitmix64: fast, and the same sequence everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) {
    for (uint64_t& word : state_) {
      seed += 0x9E3779B97F4A7C15u;
      word = Mix64(seed);
    }
  }

  uint64_t Next() {
    uint64_t result = Rotate(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotate(state_[3], 45);
    return result;
  }

  // A uniform choice in 0..count-1 (count at least 1): the high half of a 32-bit random
  // number times count, drawn again in the rare case that would make some choices likelier.
  uint32_t Below(uint32_t count) {
    uint64_t product = (Next() >> 32) * count;
    if (static_cast<uint32_t>(product) < count) {
      uint32_t threshold = static_cast<uint32_t>(-count) % count;
      while (static_cast<uint32_t>(product) < threshold) product = (Next() >> 32) * count;
    }
    return static_cast<uint32_t>(product >> 32);
  }

 private:
  static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4] = {};
};

// A random answer sheet for the questions asked: each choice uniform among the choosable
// options, drawn in question order.
inline void DrawSheet(const std::vector<ListedQuestion>& asked, Random& random, uint8_t* choices) {
  for (std::size_t j = 0; j < asked.size(); ++j) {
    choices[j] = static_cast<uint8_t>(random.Below(static_cast<uint32_t>(asked[j].choosable)));
  }
}

}  // namespace checker

#include "checker/balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "profiles/profile_tables.h"

namespace checker {
namespace {

// xoshiro256**, seeded through splitmix64: fast, and the same sequence everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) {
    for (uint64_t& word : state_) {
      seed += 0x9E3779B97F4A7C15u;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      word = z ^ (z >> 31);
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
  uint64_t state_[4];
};

}  // namespace

BalanceReport MeasureBalance(uint64_t limit) {
  std::vector<ListedQuestion> asked = ListQuestions();
  BalanceReport report;
  const std::size_t creatures = static_cast<std::size_t>(creast_u::CreatureCount);
  for (std::size_t c = 0; c < creatures; ++c)
    report.creatures.push_back(creast_u::Creatures[c].name);
  report.dominant.assign(creatures, 0);
  report.secondary.assign(creatures, 0);
  report.example.assign(creatures, std::nullopt);

  // How many sheets there are, exactly while that stays within the limit.
  uint64_t count = 1;
  double log_possible = 0;
  for (const ListedQuestion& q : asked) {
    log_possible += std::log10(static_cast<double>(q.choosable));
    uint64_t choosable = static_cast<uint64_t>(q.choosable);
    count = count > limit / choosable ? limit + 1 : count * choosable;
  }
  report.exhaustive = count <= limit;
  report.possible = report.exhaustive ? static_cast<double>(count) : std::pow(10.0, log_possible);
  report.sheets = report.exhaustive ? count : limit;
  report.seed = report.exhaustive ? 0 : kBalanceSeed;

  SheetScorer scorer(asked);
  std::vector<uint8_t> choices(asked.size(), 0);
  Random random(kBalanceSeed);
  for (uint64_t sheet = 0; sheet < report.sheets; ++sheet) {
    if (report.exhaustive) {
      // The next sheet in key string order: the last question changes fastest.
      if (sheet > 0) {
        std::size_t j = asked.size();
        while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
      }
    } else {
      for (std::size_t j = 0; j < asked.size(); ++j) {
        choices[j] = static_cast<uint8_t>(random.Below(static_cast<uint32_t>(asked[j].choosable)));
      }
    }
    SheetOutcome outcome = scorer.Score(choices.data());
    if (outcome.dominant < 0) {
      ++report.no_dominant;
      continue;
    }
    ++report.dominant[outcome.dominant];
    if (!report.example[outcome.dominant]) report.example[outcome.dominant] = SheetKeys(choices);
    if (outcome.secondary >= 0) ++report.secondary[outcome.secondary];
  }
  return report;
}

std::string FormatBalance(const BalanceReport& report) {
  std::string out;
  char line[256];
  if (report.exhaustive) {
    out += "Outcome balance over all " + std::to_string(report.sheets) + " answer sheets\n";
  } else {
    std::snprintf(line, sizeof line, "%.3g", report.possible);
    out += "Outcome balance over " + std::to_string(report.sheets) +
           " random answer sheets (seed " + std::to_string(report.seed) + ") of about " + line +
           " possible\n";
  }
  std::size_t width = 8;  // "creature"
  for (const std::string& name : report.creatures) width = std::max(width, name.size());
  auto percent = [&](uint64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%6.2f%%",
                  report.sheets == 0 ? 0.0 : 100.0 * static_cast<double>(n) / report.sheets);
    return std::string(text);
  };
  auto pad = [](std::string text, std::size_t size) {
    if (text.size() < size) text.append(size - text.size(), ' ');
    return text;
  };
  out += "\n" + pad("creature", width) + "  dominant                secondary\n";
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    std::snprintf(
        line, sizeof line, "  %12llu %s  %12llu %s\n",
        static_cast<unsigned long long>(report.dominant[c]), percent(report.dominant[c]).c_str(),
        static_cast<unsigned long long>(report.secondary[c]), percent(report.secondary[c]).c_str());
    out += pad(report.creatures[c], width) + line;
  }
  std::snprintf(line, sizeof line, "%llu sheets (%s)\n",
                static_cast<unsigned long long>(report.no_dominant),
                percent(report.no_dominant).c_str() + 1);
  out += "\nno dominant creature: ";
  out += line;
  out += "\nA sheet that makes each creature dominant (the keys typed, in order):\n";
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    out += pad(report.creatures[c], width) + "  ";
    if (report.example[c]) {
      out += *report.example[c] + "\n";
    } else if (report.exhaustive) {
      out += "none: no answer sheet makes it dominant\n";
    } else {
      out += "none found among the sheets played\n";
    }
  }
  return out;
}

}  // namespace checker

/*
 * Measures how evenly the questionnaire's outcomes fall by scoring many answer sheets, and writes
 * the result as a text table. MeasureBalance plays every sheet when their number is within the
 * limit, and otherwise plays as many random ones as the limit allows, from a fixed seed so that a
 * run can be repeated. It tallies the outcomes in a BalanceReport, which is all that FormatBalance
 * reads.
 */
#include "checker/balance.h"

#include <algorithm>
#include <cstdio>

#include "checker/output_charset.h"
#include "profiles/profile_tables.h"

namespace checker {
namespace {

// xoshiro256**, seeded through splitmix64: fast, and the same sequence everywhere.
class Random {
 public:
  // The state of xoshiro256** must not be all zeros, or it would yield zeros for ever. The mixing
  // steps are reversible and the four inputs differ, so at most one word can come out as 0,
  // whatever the seed.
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
    // The low half decides whether a draw is rejected. The threshold is 2^32 mod count, always
    // below count, so the division is needed only once this test passes. For count 3 it is 1: only
    // the random number 0 is drawn again, leaving 4294967295 numbers, exactly 1431655765 for each
    // choice.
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
  double possible = 1;
  for (const ListedQuestion& q : asked) {
    // 1024 options make at most some 10^163 sheets, well within a double.
    possible *= q.choosable;
    uint64_t choosable = static_cast<uint64_t>(q.choosable);
    // Dividing the limit avoids a product that could overflow. With limit 1000 and 4 options, 250
    // gives exactly 1000, while 256 exceeds 1000 / 4 and becomes 1001. Once past the limit, count
    // stays at limit + 1 through the remaining questions. Each question needs at least one
    // choosable option, as the number is a divisor.
    count = count > limit / choosable ? limit + 1 : count * choosable;
  }
  report.exhaustive = count <= limit;
  report.possible = possible;
  report.sheets = report.exhaustive ? count : limit;
  report.seed = report.exhaustive ? 0 : kBalanceSeed;

  SheetScorer scorer(asked);
  std::vector<uint8_t> choices(asked.size(), 0);
  Random random(kBalanceSeed);
  for (uint64_t sheet = 0; sheet < report.sheets; ++sheet) {
    if (report.exhaustive) {
      // The next sheet in key string order: the last question changes fastest.
      if (sheet > 0) {
        // Works like an odometer: a choice that reaches its question's count goes back to 0 and
        // carries to the question before. With 2 and 3 options, the sheet 0,2 is followed by 1,0.
        // Sheet 0 is the all-zero start, hence the test above.
        std::size_t j = asked.size();
        while (j > 0 && ++choices[j - 1] == asked[j - 1].choosable) choices[--j] = 0;
      }
    } else {
      for (std::size_t j = 0; j < asked.size(); ++j) {
        choices[j] = static_cast<uint8_t>(random.Below(static_cast<uint32_t>(asked[j].choosable)));
      }
    }
    SheetOutcome outcome = scorer.Score(choices.data());
    // A negative index means that no creature holds the place. Without a dominant creature the
    // sheet counts only in no_dominant, and its secondary is not looked at.
    if (outcome.dominant < 0) {
      ++report.no_dominant;
      continue;
    }
    ++report.dominant[outcome.dominant];
    // Keeps the first sheet found for each creature, which in an exhaustive run is the earliest in
    // key order.
    if (!report.example[outcome.dominant]) report.example[outcome.dominant] = SheetKeys(choices);
    if (outcome.secondary >= 0) ++report.secondary[outcome.secondary];
  }
  return report;
}

namespace {

std::string Percent(uint64_t count, uint64_t total) {
  char text[32];
  // A limit of 0 plays no sheets, so the total can be 0 and must not be divided by.
  std::snprintf(text, sizeof text, "%.2f%%",
                total == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(total));
  return text;
}

// Text already written out with Shown, padded to width columns.
std::string PadRight(std::string text, std::size_t width) {
  std::size_t columns = ShownWidth(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

// A creature's name as the report shows it: written out, and cut when it is very long.
std::string ShownName(const std::string& name) {
  constexpr std::size_t kLongest = 40;
  return Shown(name.size() <= kLongest ? name : name.substr(0, kLongest - 3) + "...");
}

std::string PadLeft(const std::string& text, std::size_t width) {
  // Counts bytes, not columns, which is enough for the digits, percentages and plain headings
  // passed to it; names go through PadRight.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace

std::string FormatBalance(const BalanceReport& report) {
  std::string out;
  if (report.exhaustive) {
    out += "Outcome balance over " +
           (report.sheets == 1 ? std::string("the only answer sheet")
                               : "all " + std::to_string(report.sheets) + " answer sheets") +
           "\n";
  } else {
    char possible[32];
    std::snprintf(possible, sizeof possible, "%.3g", report.possible);
    out += "Outcome balance over " + std::to_string(report.sheets) +
           " random answer sheets (seed " + std::to_string(report.seed) + ") of about " + possible +
           " possible\n";
  }

  // Columns: the creature's name, then for dominant and secondary a count and its share.
  std::vector<std::string> names;
  for (const std::string& name : report.creatures) names.push_back(ShownName(name));
  std::size_t name_width = std::string_view("creature").size();
  for (const std::string& name : names) name_width = std::max(name_width, ShownWidth(name));
  // A sheet adds at most one to each tally, so no count has more digits than the number of sheets.
  // For 12000 sheets a cell is 5 + 2 + 7 = 14 wide. Even with a single digit it is 10, which still
  // holds the heading "secondary".
  const std::size_t count_width = std::to_string(report.sheets).size();
  const std::size_t cell_width = count_width + 2 + std::string_view("100.00%").size();
  auto cell = [&](uint64_t count) {
    // Both shares are of all the sheets played, including those with no dominant creature.
    return PadLeft(std::to_string(count), count_width) + "  " +
           PadLeft(Percent(count, report.sheets), cell_width - count_width - 2);
  };
  out += "\n" + PadRight("creature", name_width) + "  " + PadLeft("dominant", cell_width) + "  " +
         PadLeft("secondary", cell_width) + "\n";
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    out += PadRight(names[c], name_width) + "  " + cell(report.dominant[c]) + "  " +
           cell(report.secondary[c]) + "\n";
  }
  out += "no dominant creature on " + std::to_string(report.no_dominant) +
         (report.no_dominant == 1 ? " sheet (" : " sheets (") +
         Percent(report.no_dominant, report.sheets) + ")\n";

  out += "\nA sheet that makes each creature dominant, as the keys typed:\n";
  for (std::size_t c = 0; c < report.creatures.size(); ++c) {
    out += PadRight(names[c], name_width) + "  ";
    // Only an exhaustive run can rule a creature out; a random one can merely report that it met
    // no such sheet.
    if (!report.example[c]) {
      out += report.exhaustive ? "none: no answer sheet makes it dominant\n"
                               : "none found among the sheets played\n";
    } else if (report.example[c]->empty()) {
      out += "(no keys: no question asks for one)\n";
    } else {
      out += *report.example[c] + "\n";
    }
  }
  return out;
}

}  // namespace checker

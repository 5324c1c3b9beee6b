/*
 * Plays each combination of choices once, in counting order, and keeps the outcome of each, so
 * that the queries only read stored records. Of turns choices back into a position in that order,
 * and Matters looks up its altered sheets through Of.
 */
#include "tests/support/exhaustive_play.h"

#include <algorithm>

#include "checker/analysis/sheet_scorer.h"
#include "profiles/creast_u.h"
#include "profiles/scoring_rule.h"

namespace testing_support {

ExhaustivePlay::ExhaustivePlay() : asked_(checker::ListQuestions()) {
  std::size_t count = 1;
  for (const checker::ListedQuestion& q : asked_) count *= static_cast<std::size_t>(q.choosable);
  std::vector<uint8_t> sheet(asked_.size(), 0);
  const auto creatures = static_cast<std::size_t>(creast_u::CreatureCount);
  creast_u::Wrapped32 a;
  for (std::size_t i = 0; i < count; ++i) {
    Sheet played{sheet, checker::PlaySheet(sheet).dominant, {}, {}};
    // CreatureScore is given no sheet, so the scores have to be read before the next PlaySheet.
    for (std::size_t c = 0; c < creatures; ++c) {
      played.scores.push_back(creast_u::CreatureScore(static_cast<int32_t>(c)));
    }
    played.beats.assign(creatures, 0);
    for (std::size_t c = 0; c < creatures; ++c) {
      if (played.scores[c] <= 0) continue;
      for (std::size_t o = 0; o < creatures; ++o) {
        if (o != c && creast_u::RanksBefore(a, static_cast<int32_t>(c), played.scores[c],
                                            static_cast<int32_t>(o), played.scores[o])) {
          // A creature's index is its bit, so it has to stay below 64.
          played.beats[c] |= uint64_t{1} << o;
        }
      }
    }
    played_.push_back(std::move(played));
    // Counts up with the last question fastest: with 2 and 3 choices, 00 01 02 10 11 12.
    std::size_t j = asked_.size();
    while (j > 0 && ++sheet[j - 1] == asked_[j - 1].choosable) sheet[--j] = 0;
  }
}

const ExhaustivePlay::Sheet& ExhaustivePlay::Of(const std::vector<uint8_t>& choices) const {
  // Mixed-radix index in the constructor's order: choices {1, 2} of 2 and 3 give 1 * 3 + 2 = 5,
  // the last of six.
  std::size_t i = 0;
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    i = i * static_cast<std::size_t>(asked_[j].choosable) + choices[j];
  }
  return played_[i];
}

bool ExhaustivePlay::Dominant(int32_t c) const {
  return std::any_of(played_.begin(), played_.end(),
                     [&](const Sheet& s) { return s.dominant == c; });
}

bool ExhaustivePlay::Scores(int32_t c) const {
  return std::any_of(played_.begin(), played_.end(),
                     [&](const Sheet& s) { return s.scores[static_cast<std::size_t>(c)] > 0; });
}

bool ExhaustivePlay::Blocks(int32_t c, uint64_t set) const {
  const auto at = static_cast<std::size_t>(c);
  // With an empty set the mask test holds for any sheet, so the result is true only if c scores
  // above 0 nowhere.
  return std::none_of(played_.begin(), played_.end(), [&](const Sheet& s) {
    return s.scores[at] > 0 && (s.beats[at] & set) == set;
  });
}

bool ExhaustivePlay::Matters(std::size_t j) const {
  for (const Sheet& s : played_) {
    std::vector<uint8_t> other = s.choices;
    for (int32_t k = 0; k < asked_[j].choosable; ++k) {
      other[j] = static_cast<uint8_t>(k);
      if (Of(other).dominant != s.dominant) return true;
    }
  }
  return false;
}

bool ExhaustivePlay::Answers(const std::vector<uint8_t>& sheet) const {
  if (sheet.size() != asked_.size()) return false;
  for (std::size_t j = 0; j < asked_.size(); ++j) {
    // Of checks neither length nor range, so choices from elsewhere need this test first.
    if (sheet[j] >= asked_[j].choosable) return false;
  }
  return true;
}

uint64_t SetOf(const std::vector<int32_t>& creatures) {
  uint64_t set = 0;
  for (int32_t c : creatures) set |= uint64_t{1} << c;
  return set;
}

}  // namespace testing_support

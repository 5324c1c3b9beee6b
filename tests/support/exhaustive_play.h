// Every answer sheet of the loaded tables, played through the interview's own calls: what a
// proof about them must agree with, for the proof's tests and its fuzzer.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/checks/questionnaire_check.h"

namespace testing_support {

class ExhaustivePlay {
 public:
  // Plays every sheet of the loaded tables (keep them few: a handful of small questions).
  ExhaustivePlay();

  // One sheet: its choices, its dominant creature (-1: none), every creature's score, and for
  // each creature the creatures it ranks before there (a bit each; none when it scores 0 or
  // less).
  struct Sheet {
    std::vector<uint8_t> choices;
    int32_t dominant;
    std::vector<int32_t> scores;
    std::vector<uint64_t> beats;  // by creature
  };

  const std::vector<checker::ListedQuestion>& asked() const { return asked_; }
  std::size_t size() const { return played_.size(); }
  const Sheet& Of(const std::vector<uint8_t>& choices) const;

  // Whether some sheet makes c dominant; gives it a score above 0.
  bool Dominant(int32_t c) const;
  bool Scores(int32_t c) const;
  // Whether c ranks before all of set (a bit per creature) on no sheet where it scores above 0.
  bool Blocks(int32_t c, uint64_t set) const;
  // Whether two sheets that differ only in the answer to asked question j have different
  // dominant creatures.
  bool Matters(std::size_t j) const;
  // Whether sheet answers every asked question with an option a key can choose.
  bool Answers(const std::vector<uint8_t>& sheet) const;

 private:
  std::vector<checker::ListedQuestion> asked_;
  std::vector<Sheet> played_;
};

// The set of creatures, a bit each.
uint64_t SetOf(const std::vector<int32_t>& creatures);

}  // namespace testing_support

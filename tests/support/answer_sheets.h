// Answer sheets typed as keys, made from the questionnaire as loaded, for tests that play them
// and have to know how each run ends: a sheet that answers every question reaches the verdict,
// one that stops at a question ends the run there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "checker/checks/questionnaire_check.h"

namespace testing_support {

struct AnswerKeys {
  std::string keys;
  // The number of the question (as createst numbers it, from 1) at which the run ends without
  // a verdict; 0 when it reaches the verdict.
  int32_t ends_at = 0;
};

// Makes sheets for the questions asked (checker::ListQuestions on the loaded questionnaire),
// the same ones in the same order for a given seed.
class AnswerSheets {
 public:
  AnswerSheets(std::vector<checker::ListedQuestion> asked, uint64_t seed)
      : asked_(std::move(asked)), random_(seed) {}

  // Keys that answer each question asked with an option a key can choose there, picked at
  // random, each answer after up to two keys that choose nothing at its question (never Escape
  // nor Ctrl-Z). Now and then a key for the pause before the totals (an Escape or a Ctrl-Z
  // among them) and a key never read follow. The run reaches the verdict.
  AnswerKeys ToTheVerdict();

  // The keys of such a sheet made to end the run at a question asked, picked at random: cut
  // off before its answer, or with an Escape or a Ctrl-Z typed there and the rest of the sheet
  // after it. There must be a question asked.
  AnswerKeys EndingEarly();

 private:
  // A sheet that reaches the verdict, and where in its keys each answer's key is.
  struct Sheet {
    std::string keys;
    std::vector<std::size_t> answer_at;  // by question asked
  };

  uint64_t Below(uint64_t n) { return random_() % n; }
  char ChoosingNothing(int32_t listed);
  Sheet AnswerEvery();

  std::vector<checker::ListedQuestion> asked_;
  std::mt19937_64 random_;
};

}  // namespace testing_support

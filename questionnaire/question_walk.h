// What an interview shows of the loaded questionnaire: the questions and the options listed
// under each, walked with the answer walk's own calls (answer_walk.h), as the question screen
// walks them.
#pragma once

#include <cstdint>
#include <vector>

namespace creaques {

// A question the interview shows, and the options it lists.
struct ShownQuestion {
  int32_t question = 0;       // index in Questions
  int32_t first_option = -1;  // index in Options of the first listed option; -1 for none
  int32_t listed = 0;         // how many options are listed; 0: shown and passed without a key
};

struct QuestionWalk {
  std::vector<ShownQuestion> shown;  // every question shown, in order
  // The question with an empty text that ended the walk before the last question, or -1.
  int32_t empty_question = -1;
  // The options with an empty text that were handed out, each ending its question's listing.
  std::vector<int32_t> empty_options;
};

// Walks the loaded questionnaire as an interview does. Resets the answers before and after.
QuestionWalk WalkQuestions();

}  // namespace creaques

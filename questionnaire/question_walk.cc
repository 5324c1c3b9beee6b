/*
 * Rehearses an interview and records what it would show; this moves the shared cursors and clears
 * the user's choices.
 */
#include "questionnaire/question_walk.h"

#include <string_view>

#include "questionnaire/answer_walk.h"
#include "questionnaire/question_tables.h"

namespace creaques {

QuestionWalk WalkQuestions() {
  QuestionWalk walk;
  ResetAnswers();
  for (int32_t q = 0;; ++q) {
    if (NextQuestion().empty()) {
      if (q < QuestionCount) walk.empty_question = q;
      break;
    }
    ShownQuestion& shown = walk.shown.emplace_back();
    shown.question = q;
    while (true) {
      int32_t index = -1;
      if (NextOption(index).empty()) {
        // NextOption sets index even for an empty text, so -1 here means that the options simply
        // ran out.
        if (index >= 0) walk.empty_options.push_back(index);
        break;
      }
      if (shown.first_option < 0) shown.first_option = index;
      ++shown.listed;
    }
  }
  ResetAnswers();
  return walk;
}

}  // namespace creaques

/*
 * Walks the questionnaire on the console and records one chosen option for each question that has
 * options. AskQuestions fetches a question, ListOptions prints its options, and the key read
 * becomes an option index. The place in the questionnaire is kept by creaques, so a question's
 * options are listed before the next question is fetched.
 */
#include "interview/question_screen.h"

#include <string_view>

#include "interview/answer_keys.h"
#include "questionnaire/answer_walk.h"
#include "runtime/console.h"

namespace interview {

int32_t QuestionCounter = 0;

namespace {

// Lists the options of the question just shown; returns how many, and the index of the first.
int32_t ListOptions(int32_t& first) {
  int32_t count = 0;
  first = -1;
  int32_t index = -1;
  for (std::string_view text = creaques::NextOption(index); !text.empty();
       text = creaques::NextOption(index)) {
    if (first == -1) first = index;
    ++count;
    console::Write(" ");
    console::Write(count);
    console::Write(")");
    console::EndStatement();
    console::Write(": ");
    console::Write(text);
    console::EndLine();
  }
  return count;
}

}  // namespace

bool AskQuestions() {
  for (std::string_view question = creaques::NextQuestion(); !question.empty();
       question = creaques::NextQuestion()) {
    ++QuestionCounter;
    console::Write("Question #");
    console::Write(QuestionCounter);
    console::Write(": ");
    console::Write(question);
    console::EndLine();
    int32_t first;
    int32_t count = ListOptions(first);
    if (count == 0) continue;
    while (true) {
      uint8_t key = console::ReadChar();
      if (key == kEscape || console::InputEnded()) return false;
      if (int32_t k = ChosenOption(key, count); k >= 0) {
        // Relies on a question's options lying side by side in the table: with first at 12, key
        // '3' gives k = 2 and selects option 14.
        creaques::SelectOption(first + k);
        break;
      }
    }
  }
  return true;
}

}  // namespace interview

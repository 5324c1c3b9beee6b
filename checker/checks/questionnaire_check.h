// Checks that need the whole loaded questionnaire: what an interview actually shows.
//
// The questions and options are walked as an interview walks them (creaques::NextQuestion and
// NextOption), which tells which questions are shown, which options are listed under each and
// which of those a key can choose. From that it notes an empty question text (the questions
// after it are never shown), an empty option text (never listed; when options of its question
// follow it, no later question lists any option), options past the 207th of a question, two
// choosable options of one question with the same effects (choosing between them changes
// nothing), stats that no choosable option moves and creatures with no value on any stat that
// one moves.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/checks/question_file_check.h"
#include "checker/checks/stat_file_check.h"
#include "interview/answer_keys.h"

namespace checker {

// The most options of a question that a key can choose.
using interview::kMostChoosableOptions;

// A question that an interview shows with at least one option, and the options it lists.
struct ListedQuestion {
  int32_t question;      // index in Questions
  int32_t first_option;  // index in Options of the first listed option
  int32_t listed;        // how many options are listed
  int32_t choosable;     // how many of them a key can choose: at most 207
};

// Walks the loaded questionnaire as an interview does and returns, in order, the questions
// that ask for a key. Resets the answer cursors and selections.
std::vector<ListedQuestion> ListQuestions();

// By stat: whether an option that a key can choose under one of the questions asked moves it.
std::vector<bool> MovedStats(const std::vector<ListedQuestion>& asked);

// Appends the diagnostics about the loaded tables to out; places come from the two checks
// that watched the loading.
void CheckQuestionnaire(const StatFileCheck& stats, const QuestionFileCheck& questions,
                        DiagnosticList& out);

}  // namespace checker

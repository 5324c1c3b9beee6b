#include "interview/run_frame.h"

#include "interview/question_screen.h"
#include "interview/verdict_screen.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/console.h"

namespace interview {

int RunInterview() {
  QuestionCounter = 0;
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();
  creast_u::LoadCreatureStats(kStatFileName);
  creaques::LoadQuestions(kQuestionFileName);
  creast_u::ResetUserValues();
  creaques::ResetAnswers();
  if (!AskQuestions()) return 0;
  creaques::ApplySelections();

  creast_u::RezCrea verdict;
  creast_u::ComputeVerdict(verdict);
  WriteVerdictScreen(verdict);

  console::Write("Press any key...");
  console::EndLine();
  console::ReadChar();
  WriteTotals();
  return 0;
}

}  // namespace interview

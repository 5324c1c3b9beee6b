#include "interview/run_frame.h"

#include "interview/question_screen.h"
#include "interview/verdict_screen.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/console.h"

namespace interview {

int RunInterview() {
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();
  creast_u::LoadCreatureStats(kStatFileName);
  creaques::LoadQuestions(kQuestionFileName);
  if (!AskEveryQuestion()) return 0;
  creast_u::RezCrea verdict;
  ShowVerdict(verdict);
  return 0;
}

bool AskEveryQuestion() {
  QuestionCounter = 0;
  creast_u::ResetUserValues();
  creaques::ResetAnswers();
  return AskQuestions();
}

void ShowVerdict(creast_u::RezCrea& verdict) {
  creaques::ApplySelections();
  creast_u::ComputeVerdict(verdict);
  WriteVerdictScreen(verdict);

  console::Write("Press any key...");
  console::EndLine();
  console::ReadChar();
  WriteTotals();
}

}  // namespace interview

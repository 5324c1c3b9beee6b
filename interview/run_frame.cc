/*
 * Drives one run: empties the tables, loads both files, asks the questions and, unless the user
 * stopped, scores and prints. The steps pass their results on through the tables of creast_u and
 * creaques, so their order matters.
 */
#include "interview/run_frame.h"

#include "interview/question_screen.h"
#include "interview/verdict_screen.h"
#include "profiles/creast_u.h"
#include "questionnaire/creaques.h"
#include "runtime/byte_file.h"
#include "runtime/console.h"

namespace interview {

int RunInterview() { return RunInterview(runtime::kDefaultReadBufferSize); }

int RunInterview(std::size_t read_block_size) {
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();
  // Stats come first, because a question file token counts as an effect only when it names a
  // loaded stat.
  creast_u::LoadCreatureStats(kStatFileName, read_block_size);
  creaques::LoadQuestions(kQuestionFileName, read_block_size);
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
  // The verdict scores against the user's profile, so the effects must be in it by then.
  creaques::ApplySelections();
  creast_u::ComputeVerdict(verdict);
  WriteVerdictScreen(verdict);

  console::Write("Press any key...");
  console::EndLine();
  console::ReadChar();
  WriteTotals();
}

}  // namespace interview

// One run of the interview, from start to exit.
#pragma once

#include <cstddef>

#include "profiles/matching.h"
#include "profiles/stat_file.h"
#include "questionnaire/question_file.h"

namespace interview {

// The data files, read from the current directory.
using creaques::kQuestionFileName;
using creast_u::kStatFileName;

// Loads both data files, asks the questions, shows the verdict, pauses for one key and lists
// every creature's score. Returns the exit status: 0 (also after escape or the end of the
// input during the questions). Failures are raised for the program frame to report.
// Once the tables are loaded it is AskEveryQuestion and then, unless the run ended there,
// ShowVerdict; creacheck --explain calls the same two.
int RunInterview();

// The same, with the data files read read_block_size bytes at a time, as tests and fuzzers
// read them to put every token on a block boundary.
int RunInterview(std::size_t read_block_size);

// The questions on the loaded tables: numbers them from 1, starts the user's profile without
// any total (the group maxima stay as they are) and asks every question. Returns false when
// escape or the end of the input ended the run during a question.
bool AskEveryQuestion();

// The end of the run once every question has its answer: adds the chosen options' effects to
// the user's profile, computes the verdict into verdict and shows it, pauses for one key and
// lists every creature's score.
void ShowVerdict(creast_u::RezCrea& verdict);

}  // namespace interview

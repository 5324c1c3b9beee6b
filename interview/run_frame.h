// One run of the interview, from start to exit.
#pragma once

namespace interview {

// The data files, read from the current directory.
inline constexpr const char* kStatFileName = "creastat.txt";
inline constexpr const char* kQuestionFileName = "creaques.txt";

// Loads both data files, asks the questions, shows the verdict, pauses for one key and lists
// every creature's score. Returns the exit status: 0 (also after escape or the end of the
// input during the questions). Failures are raised for the program frame to report.
int RunInterview();

}  // namespace interview

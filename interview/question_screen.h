// The question screen: asking every question and reading one answer key for each.
#pragma once

#include <cstdint>

namespace interview {

// The number of questions shown so far in this run.
extern int32_t QuestionCounter;

// Shows each question, numbered, with its options as " 1): text", " 2): text", ...; reads keys
// until one chooses a listed option (answer_keys.h) and records the choice. Questions without
// options are shown and passed without a key; an empty question text ends the questionnaire. Other
// keys are ignored. Returns false when the run must end at once: escape was pressed, or the input
// has ended.
bool AskQuestions();

}  // namespace interview

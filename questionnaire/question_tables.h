// The questionnaire tables: questions, their answer options, and the options' effects.
//
// Options are stored in file order and each belongs to the latest question, so the options of
// one question are consecutive; effects likewise each belong to the latest option. Full
// tables silently ignore further entries.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace creaques {

inline constexpr int32_t MaxQuestions = 256;
inline constexpr int32_t MaxOptions = 1024;
inline constexpr int32_t MaxEffects = 4096;

struct option {
  int32_t question;  // index into Questions
  int32_t selected;  // 1 when the user chose this option, else 0
  std::string text;  // as shown
};

struct Effect {
  int32_t option;  // index into Options
  int32_t stat;    // index into the profile stats
  int32_t value;   // points added to the user's total on the stat when the option is chosen
};

extern std::array<std::string, MaxQuestions> Questions;
extern int32_t QuestionCount;
extern std::array<option, MaxOptions> Options;
extern int32_t OptionCount;
extern std::array<Effect, MaxEffects> Effects;
extern int32_t EffectCount;

// Empties every question and option text and sets the three counts to 0.
void InitQuestionTables();

// Appends a question; a leading double quote is removed from text first.
void AddQuestion(std::string_view text);

// Appends an option of the latest question; a leading double quote is removed from text
// first. Dropped when there is no question yet.
void AddOption(std::string_view text);

// Appends an effect of the latest option. Dropped when there is no option yet.
void AddEffect(int32_t stat, int32_t value);

}  // namespace creaques

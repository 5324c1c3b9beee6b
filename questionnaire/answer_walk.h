// The answer walk: handing out questions and options in file order, recording the user's
// choices, and adding the chosen options' effects to the user's profile.
#pragma once

#include <cstdint>
#include <string_view>

namespace creaques {

// Sets both cursors to the start and clears every option's selection.
void ResetAnswers();

// Returns the next question's text; empty when every question has been handed out (or when
// the one handed out has an empty text).
std::string_view NextQuestion();

// Returns the text of the next option of the question handed out last and sets index to it;
// empty, leaving index alone, when that question has no further option (or when the option
// handed out has an empty text).
std::string_view NextOption(int32_t& index);

// Marks option i as chosen.
void SelectOption(int32_t i);

// Adds the effects of every chosen option, in file order, to the user's totals; a stat without
// a total starts from 0. The user's group maximum follows the absolute running total after
// each effect. Totals wrap around in 32 bits.
void ApplySelections();

}  // namespace creaques

/*
 * Fixed arrays filled from the front, where a count marks the part in use. Entries link by
 * position, an option to the newest question and an effect to the newest option, so they must be
 * added in file order.
 */
#include "questionnaire/question_tables.h"

namespace creaques {

std::array<std::string, MaxQuestions> Questions;
int32_t QuestionCount = 0;
std::array<option, MaxOptions> Options;
int32_t OptionCount = 0;
std::array<Effect, MaxEffects> Effects;
int32_t EffectCount = 0;

namespace {

std::string_view WithoutOpeningQuote(std::string_view text) {
  // The token reader keeps only the opening quote, so "Yes" arrives as "Yes and is stored as Yes.
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  return text;
}

}  // namespace

void InitQuestionTables() {
  for (std::string& question : Questions) question.clear();
  for (option& o : Options) o.text.clear();
  QuestionCount = 0;
  OptionCount = 0;
  EffectCount = 0;
}

void AddQuestion(std::string_view text) {
  text = WithoutOpeningQuote(text);
  if (QuestionCount >= MaxQuestions) return;
  Questions[QuestionCount++].assign(text);
}

void AddOption(std::string_view text) {
  text = WithoutOpeningQuote(text);
  if (OptionCount >= MaxOptions || QuestionCount == 0) return;
  option& o = Options[OptionCount++];
  // The slot's selected flag is left as it was; ResetAnswers must run after loading to clear it.
  o.question = QuestionCount - 1;
  o.text.assign(text);
}

void AddEffect(int32_t stat, int32_t value) {
  if (EffectCount >= MaxEffects || OptionCount == 0) return;
  Effects[EffectCount++] = Effect{OptionCount - 1, stat, value};
}

}  // namespace creaques

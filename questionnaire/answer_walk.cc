/*
 * Two cursors that only move forward hand out questions and options, and the options marked in
 * between become changes to the user's totals. Call NextOption until it runs out before the next
 * NextQuestion: an option left behind stays under the cursor and keeps later questions from
 * listing theirs.
 */
#include "questionnaire/answer_walk.h"

#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"
#include "runtime/wrap32.h"

namespace creaques {
namespace {

int32_t question_cursor = 0;
int32_t option_cursor = 0;

}  // namespace

void ResetAnswers() {
  question_cursor = 0;
  option_cursor = 0;
  for (int32_t i = 0; i < OptionCount; ++i) Options[i].selected = 0;
}

std::string_view NextQuestion() {
  if (question_cursor >= QuestionCount) return {};
  return Questions[question_cursor++];
}

std::string_view NextOption(int32_t& index) {
  if (option_cursor >= OptionCount || Options[option_cursor].question != question_cursor - 1) {
    return {};
  }
  index = option_cursor;
  return Options[option_cursor++].text;
}

void SelectOption(int32_t i) { Options[i].selected = 1; }

void ApplySelections() {
  using creast_u::NoValue;
  using creast_u::UserGroupMax;
  using creast_u::UserValues;
  for (int32_t e = 0; e < EffectCount; ++e) {
    const Effect& effect = Effects[e];
    if (!Options[effect.option].selected) continue;
    int32_t s = effect.stat;
    int32_t g = creast_u::Stats[s].group;
    if (UserValues[s] == NoValue) UserValues[s] = 0;
    UserValues[s] = runtime::Add32(UserValues[s], effect.value);
    int32_t magnitude = runtime::Abs32(UserValues[s]);
    // Effects of +5 and then -8 on a total of 0 end at -3, but the group maximum is at least 5,
    // the peak on the way.
    if (magnitude > UserGroupMax[g]) UserGroupMax[g] = magnitude;
  }
}

}  // namespace creaques

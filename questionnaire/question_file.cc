#include "questionnaire/question_file.h"

#include <optional>
#include <string>

#include "profiles/profile_tables.h"
#include "questionnaire/question_observer.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/token_reader.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"

namespace creaques {
namespace {

QuestionFileObserver* question_file_observer = nullptr;

}  // namespace

void SetQuestionFileObserver(QuestionFileObserver* observer) { question_file_observer = observer; }

void LoadQuestions(const char* file_name) {
  runtime::ByteFile file(file_name);
  QuestionFileObserver* const observer = question_file_observer;
  std::string token, text;
  while (!file.AtEnd()) {
    uint64_t token_at = ReadToken(file, token);
    if (token == "?") {
      uint64_t text_at = ReadToken(file, text);
      AddQuestion(text);
      if (observer != nullptr) observer->QuestionRead(token_at, text, text_at, file.Position());
    } else if (token == ":" || token == "-") {
      uint64_t text_at = ReadToken(file, text);
      AddOption(text);
      if (observer != nullptr) observer->OptionRead(token_at, text, text_at, file.Position());
    } else if (int32_t stat = creast_u::FindStat(token); stat >= 0) {
      uint64_t value_at = ReadToken(file, text);
      std::optional<int32_t> value = runtime::ParseInteger(text);
      if (!value) {
        if (observer != nullptr) observer->EffectValueRejected(token_at, stat, text, value_at);
        runtime::FailConvert(text, runtime::FailSite::kEffectValue);
      }
      AddEffect(stat, *value);
      if (observer != nullptr) observer->EffectRead(token_at, stat, *value, value_at);
    } else if (observer != nullptr) {
      observer->TokenSkipped(token, token_at, file.Position());
    }
  }
}

}  // namespace creaques

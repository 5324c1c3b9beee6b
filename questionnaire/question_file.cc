#include "questionnaire/question_file.h"

#include <optional>
#include <string>

#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/token_reader.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"

namespace creaques {

void LoadQuestions(const char* file_name) {
  runtime::ByteFile file(file_name);
  std::string token, text;
  while (!file.AtEnd()) {
    ReadToken(file, token);
    if (token == "?") {
      ReadToken(file, text);
      AddQuestion(text);
    } else if (token == ":" || token == "-") {
      ReadToken(file, text);
      AddOption(text);
    } else if (int32_t stat = creast_u::FindStat(token); stat >= 0) {
      ReadToken(file, text);
      std::optional<int32_t> value = runtime::ParseInteger(text);
      if (!value) runtime::FailConvert(text, runtime::FailSite::kEffectValue);
      AddEffect(stat, *value);
    }
  }
}

}  // namespace creaques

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

// What LoadStatements tells about each statement: nothing in an interview, which therefore
// runs the loop without a trace of the observer...
struct Unwatched {
  void QuestionRead(uint64_t, const std::string&, uint64_t, const runtime::ByteFile&) {}
  void OptionRead(uint64_t, const std::string&, uint64_t, const runtime::ByteFile&) {}
  void EffectRead(uint64_t, int32_t, int32_t, uint64_t) {}
  void EffectValueRejected(uint64_t, int32_t, const std::string&, uint64_t) {}
  void TokenSkipped(const std::string&, uint64_t, const runtime::ByteFile&) {}
};

// ... or everything, to the observer.
struct Watched {
  QuestionFileObserver* observer;
  void QuestionRead(uint64_t at, const std::string& text, uint64_t text_at,
                    const runtime::ByteFile& file) {
    observer->QuestionRead(at, text, text_at, file.Position());
  }
  void OptionRead(uint64_t at, const std::string& text, uint64_t text_at,
                  const runtime::ByteFile& file) {
    observer->OptionRead(at, text, text_at, file.Position());
  }
  void EffectRead(uint64_t at, int32_t stat, int32_t value, uint64_t value_at) {
    observer->EffectRead(at, stat, value, value_at);
  }
  void EffectValueRejected(uint64_t at, int32_t stat, const std::string& text, uint64_t value_at) {
    observer->EffectValueRejected(at, stat, text, value_at);
  }
  void TokenSkipped(const std::string& token, uint64_t at, const runtime::ByteFile& file) {
    observer->TokenSkipped(token, at, file.Position());
  }
};

template <typename Watch>
void LoadStatements(runtime::ByteFile& file, Watch watch) {
  std::string token, text;
  while (!file.AtEnd()) {
    uint64_t token_at = ReadToken(file, token);
    if (token == "?") {
      uint64_t text_at = ReadToken(file, text);
      AddQuestion(text);
      watch.QuestionRead(token_at, text, text_at, file);
    } else if (token == ":" || token == "-") {
      uint64_t text_at = ReadToken(file, text);
      AddOption(text);
      watch.OptionRead(token_at, text, text_at, file);
    } else if (int32_t stat = creast_u::FindStat(token); stat >= 0) {
      uint64_t value_at = ReadToken(file, text);
      std::optional<int32_t> value = runtime::ParseInteger(text);
      if (!value) {
        watch.EffectValueRejected(token_at, stat, text, value_at);
        runtime::FailConvert(text, runtime::FailSite::kEffectValue);
      }
      AddEffect(stat, *value);
      watch.EffectRead(token_at, stat, *value, value_at);
    } else {
      watch.TokenSkipped(token, token_at, file);
    }
  }
}

}  // namespace

void SetQuestionFileObserver(QuestionFileObserver* observer) { question_file_observer = observer; }

void LoadQuestions(const char* file_name) {
  runtime::ByteFile file(file_name);
  if (question_file_observer != nullptr) {
    LoadStatements(file, Watched{question_file_observer});
  } else {
    LoadStatements(file, Unwatched{});
  }
}

}  // namespace creaques

/*
 * Turns the question file's tokens into entries of the questionnaire tables. Both LoadQuestions
 * overloads wrap their source in a ByteFile and pass it to LoadFrom, which picks the watched or
 * unwatched form of one statement loop. The loop takes a keyword or stat name, reads the next
 * token as its operand and appends an entry. Nothing is emptied first, so a second load adds to
 * the tables unless InitQuestionTables runs in between.
 */
#include "questionnaire/question_file.h"

#include <optional>
#include <string>
#include <string_view>

#include "profiles/profile_tables.h"
#include "questionnaire/question_observer.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/token_reader.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"

namespace creaques {
namespace {

// Not owned: the observer has to outlive every load that runs while it is set.
QuestionFileObserver* question_file_observer = nullptr;

// What LoadStatements tells about each statement: nothing in an interview, which therefore
// runs the loop without a trace of the observer...
struct Unwatched {
  void QuestionRead(uint64_t, std::string_view, uint64_t, const runtime::ByteFile&) {}
  void OptionRead(uint64_t, std::string_view, uint64_t, const runtime::ByteFile&) {}
  void EffectRead(uint64_t, int32_t, int32_t, uint64_t) {}
  bool EffectValueRejected(uint64_t, int32_t, std::string_view, uint64_t) { return false; }
  void TokenSkipped(std::string_view, uint64_t, const runtime::ByteFile&) {}
};

// ... or everything, to the observer.
struct Watched {
  QuestionFileObserver* observer;
  void QuestionRead(uint64_t at, std::string_view text, uint64_t text_at,
                    const runtime::ByteFile& file) {
    observer->QuestionRead(at, text, text_at, file.Position());
  }
  void OptionRead(uint64_t at, std::string_view text, uint64_t text_at,
                  const runtime::ByteFile& file) {
    observer->OptionRead(at, text, text_at, file.Position());
  }
  void EffectRead(uint64_t at, int32_t stat, int32_t value, uint64_t value_at) {
    observer->EffectRead(at, stat, value, value_at);
  }
  bool EffectValueRejected(uint64_t at, int32_t stat, std::string_view text, uint64_t value_at) {
    return observer->EffectValueRejected(at, stat, text, value_at);
  }
  void TokenSkipped(std::string_view token, uint64_t at, const runtime::ByteFile& file) {
    observer->TokenSkipped(token, at, file.Position());
  }
};

// Each statement's keyword or stat name is used up before the token after it is read, since
// reading may move the buffer a token lies in; the token after it is built in storage of its
// own.
template <typename Watch>
void LoadStatements(runtime::ByteFile& file, Watch watch) {
  std::string token_storage, text_storage;
  while (!file.AtEnd()) {
    uint64_t token_at, text_at;
    std::string_view token = ReadToken(file, token_storage, token_at);
    // A '?' or '-' counts only as a whole token: ?"Why" is read as one word and is no question,
    // while ':' is a delimiter and needs no blank after it.
    if (token == "?") {
      // Whatever comes next is the text, even a keyword: in "? : Yes" the question's text is ':'
      // and Yes starts the next statement.
      std::string_view text = ReadToken(file, text_storage, text_at);
      AddQuestion(text);
      watch.QuestionRead(token_at, text, text_at, file);
    } else if (token == ":" || token == "-") {
      std::string_view text = ReadToken(file, text_storage, text_at);
      AddOption(text);
      watch.OptionRead(token_at, text, text_at, file);
    } else if (int32_t stat = creast_u::FindStat(token); stat >= 0) {
      std::string_view text = ReadToken(file, text_storage, text_at);
      std::optional<int32_t> value = runtime::ParseInteger(text);
      if (!value) {
        if (watch.EffectValueRejected(token_at, stat, text, text_at)) continue;
        // This call must not return, since the value used below would be missing.
        runtime::FailConvert(text, runtime::FailSite::kEffectValue);
      }
      AddEffect(stat, *value);
      // AddEffect does not say whether it stored the effect, so the observer is told of dropped
      // ones too; comparing EffectCount between calls shows the difference.
      watch.EffectRead(token_at, stat, *value, text_at);
    } else {
      watch.TokenSkipped(token, token_at, file);
    }
  }
}

}  // namespace

void SetQuestionFileObserver(QuestionFileObserver* observer) { question_file_observer = observer; }

namespace {

void LoadFrom(runtime::ByteFile& file) {
  if (question_file_observer != nullptr) {
    LoadStatements(file, Watched{question_file_observer});
  } else {
    LoadStatements(file, Unwatched{});
  }
}

}  // namespace

void LoadQuestions(const char* file_name, std::size_t block_size) {
  runtime::ByteFile file(file_name, block_size);
  LoadFrom(file);
}

void LoadQuestions(const runtime::FileImage& image) {
  runtime::ByteFile file(image);
  LoadFrom(file);
}

}  // namespace creaques

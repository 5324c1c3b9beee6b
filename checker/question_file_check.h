// Checking the question file while it loads.
//
// QuestionFileCheck watches LoadQuestions statement by statement and notes, each at the place
// where it was written, what the loader drops quietly (an option before the first question,
// an effect before the first option, entries past a table's capacity) and the skipped tokens
// that look meant: an unknown word followed by a number (a misspelt stat name), «-Word» and
// «?Word» written without a blank, a stat name in quotes, a quoted text whose closing quote
// follows a line break (the next printable character is glued to the text), a quote or a
// comment that is never closed. It remembers where each stored question and option was
// written, for the checks that need the whole questionnaire (questionnaire_check.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/diagnostics.h"
#include "questionnaire/question_observer.h"

namespace checker {

// Where a question or an option was written.
struct StatementPlace {
  uint64_t keyword_at;  // its '?', ':' or '-'
  uint64_t text_at;     // its text
};

class QuestionFileCheck : public creaques::QuestionFileObserver {
 public:
  // bytes: the whole question file; diagnostics are appended to out.
  QuestionFileCheck(const std::string& bytes, std::vector<Diagnostic>& out);

  void QuestionRead(uint64_t keyword_at, const std::string& text, uint64_t text_at,
                    uint64_t text_end) override;
  void OptionRead(uint64_t keyword_at, const std::string& text, uint64_t text_at,
                  uint64_t text_end) override;
  void EffectRead(uint64_t stat_at, int32_t stat, int32_t value, uint64_t value_at) override;
  void EffectValueRejected(uint64_t stat_at, int32_t stat, const std::string& text,
                           uint64_t value_at) override;
  void TokenSkipped(const std::string& token, uint64_t at, uint64_t end) override;

  // Where each stored question and option was written, by table index.
  const std::vector<StatementPlace>& questions() const { return questions_; }
  const std::vector<StatementPlace>& options() const { return options_; }

 private:
  // What the token before the current one was, for the checks that look at two tokens.
  enum class Previous { kOther, kUnknownWord, kReported };

  void Warn(uint64_t at, std::string text);
  // Checks the quotes and brackets of the token written at [at, end).
  void CheckQuoting(uint64_t at, uint64_t end);
  // Checks a question or option text that looks like a statement of its own.
  void CheckText(const std::string& text, uint64_t text_at, const char* what);

  const std::string& bytes_;
  std::vector<Diagnostic>& out_;
  std::vector<StatementPlace> questions_, options_;
  std::size_t effects_ = 0;           // how many have been stored
  bool before_first_option_ = false;  // a question has been read, none of its options yet
  Previous previous_ = Previous::kOther;
  std::string unknown_word_;  // the unknown word just read, when previous_ says so
  uint64_t unknown_word_at_ = 0;
};

// The stat whose name is closest to word by edit distance (in bytes), when one is close
// enough to be a misspelling of it; -1 otherwise.
int32_t ClosestStat(const std::string& word);

}  // namespace checker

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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/checks/encoding_check.h"
#include "checker/checks/source_text.h"
#include "questionnaire/question_observer.h"

namespace checker {

// Where a question or an option was written.
struct StatementPlace {
  uint64_t keyword_at;  // its '?', ':' or '-'
  uint64_t text_at;     // its text
};

class QuestionFileCheck : public creaques::QuestionFileObserver {
 public:
  // text: the whole question file, as the loader reads it (it must outlive the check), and
  // path its name in diagnostics; diagnostics go to out, and the encoding it is found in to
  // encoding.
  QuestionFileCheck(const SourceText& text, std::string path, DiagnosticList& out,
                    ForeignEncoding& encoding);

  void QuestionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                    uint64_t text_end) override;
  void OptionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                  uint64_t text_end) override;
  void EffectRead(uint64_t stat_at, int32_t stat, int32_t value, uint64_t value_at) override;
  // Reports the value, and has the loading go on: what follows it is checked too.
  bool EffectValueRejected(uint64_t stat_at, int32_t stat, std::string_view text,
                           uint64_t value_at) override;
  void TokenSkipped(std::string_view token, uint64_t at, uint64_t end) override;

  // The load has ended, or stopped at an error: adds what is still pending.
  void Finish();

  // Where each stored question and option was written, by table index.
  const std::vector<StatementPlace>& questions() const { return questions_; }
  const std::vector<StatementPlace>& options() const { return options_; }

 private:
  // What the token before the current one was, for the checks that look at two tokens.
  enum class Previous { kOther, kUnknownWord, kReported };

  static Place At(uint64_t offset) { return Place{DataFile::kQuestions, offset}; }
  // Reports a diagnostic about the tokens. Once a closing quote seems to be missing, every
  // quote after it pairs with the wrong one, so the warnings about the tokens that follow are
  // shown as notes of that warning (the first few) or only counted.
  void Report(Cause cause, uint64_t at, Message text);
  // Whether a diagnostic of cause at at is held back behind a missing quote: not at all, as one
  // of the few notes of that warning, or only counted (and then counted here).
  enum class Held : uint8_t { kNo, kAsNote, kCounted };
  Held HoldBack(Cause cause, uint64_t at);
  template <typename MakeText>
  void ReportWith(Cause cause, uint64_t at, MakeText make_text);
  // How the quotes and brackets of a token go: the mode at its end, where the quote or bracket
  // opened and where it closed (kWholeFile when it did not).
  struct Quoting {
    enum class Mode : uint8_t { kPlain, kBracket, kDoubleQuoted, kSingleQuoted } mode;
    uint64_t opened_at;
    uint64_t closed_at;
  };
  // Follows the quotes and brackets of the token written at [at, end).
  Quoting FollowQuotes(uint64_t at, uint64_t end) const;
  // Checks the quotes and brackets of the token written at [at, end). shown is what createst
  // shows of it (a question or option text), or nullptr for a token it skips.
  void CheckQuoting(uint64_t at, uint64_t end, const std::string_view* shown);
  // Checks a quoted text that closed for one whose closing quote seems missing.
  void CheckMissingQuote(const Quoting& q, const std::string_view* shown);
  // Where a quoted text from opened_at to closed_at goes on, after a line break, with what
  // looks like a statement of its own; kWholeFile when it does not.
  uint64_t SwallowedStatement(uint64_t opened_at, uint64_t closed_at) const;
  // Whether what is written at p (not a blank) looks like a statement of its own, read no
  // further than end: a keyword, or a stat name and a number.
  bool StartsStatement(uint64_t p, uint64_t end) const;
  // The checks of a skipped token: a quoted one, a number (after an unknown word, or after
  // nothing that takes one), and a word that is neither.
  void QuotedTokenSkipped(std::string_view token, uint64_t at);
  void NumberSkipped(std::string_view token, uint64_t at, Previous previous);
  void RememberUnknownWord(std::string_view token, uint64_t at);
  // The checks of the text of a question or an option (what, stored in its table or not).
  void TextRead(bool stored, std::string_view text, uint64_t text_at, uint64_t text_end,
                const char* what);
  // Checks a question or option text that looks like a statement of its own.
  void CheckText(std::string_view text, uint64_t text_at, const char* what);

  const SourceText& text_;
  std::string_view bytes_;  // its bytes
  DiagnosticList& out_;
  EncodingWatch encoding_;
  // The warning about a missing closing quote, while it gathers what follows from it, and how
  // many diagnostics after it are not shown.
  std::optional<Diagnostic> missing_quote_;
  uint64_t not_shown_ = 0, last_not_shown_at_ = 0;
  std::vector<StatementPlace> questions_, options_;
  std::size_t effects_ = 0;           // how many have been stored
  bool before_first_option_ = false;  // a question has been read, none of its options yet
  Previous previous_ = Previous::kOther;
  // The unknown word just read, when previous_ says so: in the file's bytes, or in the copy.
  std::string_view unknown_word_;
  std::string unknown_word_copy_;
  uint64_t unknown_word_at_ = 0;
};

template <typename MakeText>
inline void QuestionFileCheck::ReportWith(Cause cause, uint64_t at, MakeText make_text) {
  switch (HoldBack(cause, at)) {
    case Held::kNo:
      out_.ReportWith(cause, At(at), make_text);
      break;
    case Held::kAsNote:
      missing_quote_->notes.push_back(Note{At(at), make_text()});
      break;
    case Held::kCounted:
      break;
  }
}

}  // namespace checker

// Watching the question file loader.
//
// The loader skips every token it does not recognise and drops entries that have nowhere to
// go (an option before the first question, entries past a table's capacity). An observer sees
// every statement and every skipped token as it is read, with file offsets, so that a tool can
// tell the file's author what became of each and where it was written. No observer is set
// unless a tool sets one, and without one the loader runs exactly as if there were no such
// thing.
//
// Offsets are those of a token's first character; an end offset is the file position right
// after the token was read (past the blank that ended it, or at the delimiter left for the
// next token). The texts are valid only during the call.
#pragma once

#include <cstdint>
#include <string_view>

namespace creaques {

class QuestionFileObserver {
 public:
  virtual ~QuestionFileObserver() = default;

  // A question keyword at keyword_at and its text token, after AddQuestion.
  virtual void QuestionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                            uint64_t text_end) = 0;

  // An option keyword at keyword_at and its text token, after AddOption.
  virtual void OptionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                          uint64_t text_end) = 0;

  // An effect: the stat name at stat_at (stat index stat) and its value, after AddEffect.
  virtual void EffectRead(uint64_t stat_at, int32_t stat, int32_t value, uint64_t value_at) = 0;

  // An effect whose value token text does not convert. The run ends right after this call, as
  // ever, unless it returns true: then the effect is dropped and loading goes on after the
  // token, for a tool that tells of everything in the file.
  virtual bool EffectValueRejected(uint64_t stat_at, int32_t stat, std::string_view text,
                                   uint64_t value_at) = 0;

  // A token that is neither a keyword nor a stat name, which the loader skips.
  virtual void TokenSkipped(std::string_view token, uint64_t at, uint64_t end) = 0;
};

// Makes observer watch every later LoadQuestions; nullptr, the default, for none.
void SetQuestionFileObserver(QuestionFileObserver* observer);

}  // namespace creaques

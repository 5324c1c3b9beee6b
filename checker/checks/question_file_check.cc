/*
 * Turns the loader's callbacks into diagnostics about the question file. Each statement callback
 * compares the loader's table count with what this class has recorded, and so learns whether the
 * entry was stored or dropped. Skipped tokens are judged together with the token before them,
 * through previous_. Once CheckQuoting has found a missing closing quote, HoldBack steers the
 * warnings that may follow from it into notes or a count. Finish has to be called after the load,
 * or that gathered warning is never added to the list.
 */
#include "checker/checks/question_file_check.h"

#include <algorithm>
#include <optional>

#include "checker/checks/invalid_value.h"
#include "checker/checks/letters.h"
#include "checker/checks/suggestion.h"
#include "profiles/matching.h"
#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"
#include "questionnaire/token_reader.h"
#include "runtime/blank.h"
#include "runtime/integer_text.h"

namespace checker {
namespace {

using creaques::EffectCount;
using creaques::OptionCount;
using creaques::QuestionCount;

std::string TableFull(int32_t capacity, const char* entries) {
  return "the table already holds " + std::to_string(capacity) + " " + entries;
}

}  // namespace

QuestionFileCheck::QuestionFileCheck(const SourceText& text, std::string path, DiagnosticList& out,
                                     ForeignEncoding& encoding)
    : text_(text),
      bytes_(text.bytes()),
      out_(out),
      encoding_(DataFile::kQuestions, std::move(path), out, encoding) {}

namespace {

// The warnings about tokens that a quote paired with the wrong one brings about.
bool FollowsFromQuotes(Cause cause) {
  // Causes not listed here, such as those about full tables, are reported in full even behind a
  // missing quote.
  switch (cause) {
    case Cause::kUnknownStatName:
    case Cause::kStrayNumber:
    case Cause::kKeywordJoined:
    case Cause::kQuotedStatName:
    case Cause::kQuotedTextOutside:
    case Cause::kGluedAfterQuote:
    case Cause::kQuoteNeverClosed:
    case Cause::kCommentNeverClosed:
    case Cause::kTextLooksMissing:
    case Cause::kEffectBeforeItsQuestionsOption:
    case Cause::kMissingClosingQuote:
      return true;
    default:
      return false;
  }
}

// How many of them are shown as notes of the missing quote's warning.
constexpr std::size_t kNotesAfterMissingQuote = 3;

}  // namespace

// For kCounted the diagnostic is tallied right here, so a caller asks once for each diagnostic and
// then has nothing more to do.
QuestionFileCheck::Held QuestionFileCheck::HoldBack(Cause cause, uint64_t at) {
  if (!missing_quote_ || !FollowsFromQuotes(cause)) return Held::kNo;
  // Another quote that seems missing is the same mistake seen again: only counted.
  if (cause != Cause::kMissingClosingQuote &&
      missing_quote_->notes.size() < kNotesAfterMissingQuote + 1) {
    // The pending warning starts with one note, the statement its text runs into, hence the + 1 in
    // the limit: three follow-ups become notes and the fourth is the first to be only counted.
    return Held::kAsNote;
  }
  ++not_shown_;
  // Offsets need not come in rising order: TextRead can report a glued character at the end of a
  // text before CheckText reports the start of that text.
  last_not_shown_at_ = std::max(last_not_shown_at_, at);
  out_.Tally(cause, DataFile::kQuestions);
  return Held::kCounted;
}

void QuestionFileCheck::Report(Cause cause, uint64_t at, Message text) {
  switch (HoldBack(cause, at)) {
    case Held::kNo:
      out_.Report(cause, At(at), std::move(text));
      break;
    case Held::kAsNote:
      missing_quote_->notes.push_back(Note{At(at), std::move(text)});
      break;
    case Held::kCounted:
      break;
  }
}

void QuestionFileCheck::Finish() {
  if (!missing_quote_) return;
  Diagnostic diagnostic = std::move(*missing_quote_);
  // With nothing pending any more, a second call does nothing.
  missing_quote_.reset();
  if (not_shown_ > 0) {
    diagnostic.notes.push_back(
        Note{At(last_not_shown_at_),
             std::to_string(not_shown_) + " more warning" + (not_shown_ == 1 ? "" : "s") +
                 " after it, which may follow from the missing quote, " +
                 (not_shown_ == 1 ? "is" : "are") + " not shown; the last is here"});
  }
  // Wants is not asked again here: CheckMissingQuote asked it before keeping the warning.
  out_.Add(Cause::kMissingClosingQuote, diagnostic.place, std::move(diagnostic.text),
           std::move(diagnostic.notes));
}

// The whole text has to be a keyword or a stat name; a keyword inside a longer text does not
// count.
void QuestionFileCheck::CheckText(std::string_view text, uint64_t text_at, const char* what) {
  std::string kind;
  if (text == "?" || text == ":" || text == "-") {
    kind = "a keyword";
  } else if (creast_u::FindStat(text) >= 0) {
    kind = "a stat name";
  } else {
    return;
  }
  ReportWith(Cause::kTextLooksMissing, text_at, [&] {
    return std::string("the text of this ") + what + " is " + Quoted(DataFile::kQuestions, text) +
           ", " + kind + ": is the text missing?";
  });
}

void QuestionFileCheck::TextRead(bool stored, std::string_view text, uint64_t text_at,
                                 uint64_t text_end, const char* what) {
  previous_ = Previous::kOther;
  if (stored) encoding_.Look(text, text_at);
  // Goes before CheckText: when this very text turns out to lack its closing quote, the warning
  // that its text looks missing becomes a note of that one.
  CheckQuoting(text_at, text_end, &text);
  CheckText(text, text_at, what);
}

void QuestionFileCheck::QuestionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                                     uint64_t text_end) {
  // The loader has already counted the question if it kept it: with two places recorded, a count
  // of 3 means stored and 2 means dropped. Recording a place only for stored ones keeps the
  // indexes equal to the table's.
  const bool stored = static_cast<std::size_t>(QuestionCount) > questions_.size();
  if (stored) {
    questions_.push_back(StatementPlace{keyword_at, text_at});
  } else {
    out_.ReportWith(Cause::kQuestionDropped, At(keyword_at), [] {
      return "question is dropped: " + TableFull(creaques::MaxQuestions, "questions") +
             "; its options join the last stored question";
    });
  }
  // Set for a dropped question too, so an effect written before its first option is still noticed.
  before_first_option_ = true;
  TextRead(stored, text, text_at, text_end, "question");
}

void QuestionFileCheck::OptionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                                   uint64_t text_end) {
  const bool stored = static_cast<std::size_t>(OptionCount) > options_.size();
  if (stored) {
    options_.push_back(StatementPlace{keyword_at, text_at});
  } else if (QuestionCount == 0) {
    out_.Report(Cause::kOptionBeforeQuestion, At(keyword_at),
                "option before the first question is dropped");
  } else {
    out_.ReportWith(Cause::kOptionDropped, At(keyword_at), [] {
      return "option is dropped: " + TableFull(creaques::MaxOptions, "options") +
             "; its effects join the last stored option";
    });
  }
  // A dropped option clears this as well: the effects after it do follow an option of their
  // question, and its own warning says where they go.
  before_first_option_ = false;
  TextRead(stored, text, text_at, text_end, "option");
}

void QuestionFileCheck::EffectRead(uint64_t stat_at, int32_t /*stat*/, int32_t value,
                                   uint64_t value_at) {
  previous_ = Previous::kOther;
  // An unchanged count means that the loader did not store the effect; whether any option exists
  // then tells the two reasons apart.
  if (static_cast<std::size_t>(EffectCount) == effects_) {
    if (OptionCount == 0) {
      out_.Report(Cause::kEffectBeforeOption, At(stat_at),
                  "effect before the first option is dropped");
    } else {
      out_.ReportWith(Cause::kEffectDropped, At(stat_at), [] {
        return "effect is dropped: " + TableFull(creaques::MaxEffects, "effects");
      });
    }
    // A dropped effect joins no option, so the checks of its position and size are passed over.
    return;
  }
  ++effects_;
  if (before_first_option_) {
    Report(Cause::kEffectBeforeItsQuestionsOption, stat_at,
           "effect comes before the first option of its question, so it belongs to the last "
           "option of the question before");
  }
  if (creast_u::BeyondSafeMagnitude(value)) {
    out_.ReportWith(Cause::kValueWraps, At(value_at), [&] {
      return "value " + std::to_string(value) + " is beyond " +
             std::to_string(creast_u::kLargestSafeMagnitude) +
             " in magnitude, so scores with it wrap around";
    });
  }
}

// Returns false only when the value was looked for on a later line than the stat name; the end of
// the file and a bad value on the same line both give true.
bool QuestionFileCheck::EffectValueRejected(uint64_t stat_at, int32_t stat, std::string_view text,
                                            uint64_t value_at) {
  // A number right after the rejected token belongs to the same mistake ("Calm = 1").
  previous_ = Previous::kReported;
  const Message name = Quoted(DataFile::kStats, creast_u::Stats[stat].name);
  if (text.empty()) {
    out_.Report(Cause::kStatNameWithoutValue, At(stat_at),
                "stat name " + name + " has no value before the end of the file");
    return true;
  }
  const uint64_t stat_line = text_.At(stat_at).line, value_line = text_.At(value_at).line;
  if (value_line == stat_line) {
    out_.Report(Cause::kInvalidValue, At(value_at), InvalidValue(DataFile::kQuestions, text));
    return true;
  }
  // The value was looked for past the end of the stat name's line: the token taken for it
  // begins what follows, which can no longer be read as createst would.
  if (!out_.Wants(Cause::kInvalidValue, At(stat_at))) return false;
  out_.Add(Cause::kInvalidValue, At(stat_at),
           "stat name " + name + " has no value on line " + std::to_string(stat_line) +
               ": createst reads the next token, " + Quoted(DataFile::kQuestions, text) +
               " on line " + std::to_string(value_line) +
               ", as its value, and it is not a valid integer",
           {Note{At(value_at), "the token read as the value"}});
  return false;
}

// The token must begin with a double quote, which TokenSkipped has checked. The reader keeps only
// the opening quote, so dropping one byte leaves the bare name.
void QuestionFileCheck::QuotedTokenSkipped(std::string_view token, uint64_t at) {
  const std::string_view inside = token.substr(1);
  if (creast_u::FindStat(inside) >= 0) {
    ReportWith(Cause::kQuotedStatName, at, [&] {
      return "quoted stat name " + DoubleQuoted(DataFile::kQuestions, inside) +
             " is not recognised; write " + Quoted(DataFile::kQuestions, inside) +
             " without quotes";
    });
  } else {
    Report(Cause::kQuotedTextOutside, at, "quoted text outside a question or an option is skipped");
  }
  // Keeps a number after the quoted name from being reported as stray as well.
  previous_ = Previous::kReported;
}

// Takes the earlier state as an argument because TokenSkipped has already reset previous_. After
// kReported it stays silent, since the number belongs to a mistake already told.
void QuestionFileCheck::NumberSkipped(std::string_view token, uint64_t at, Previous previous) {
  if (previous == Previous::kUnknownWord) {
    // The place is the word's, not the number's, as the word is what needs correcting.
    ReportWith(Cause::kUnknownStatName, unknown_word_at_, [&] {
      Message text = Quoted(DataFile::kQuestions, unknown_word_) +
                     " is not a stat name, so it and the number after it are skipped";
      if (int32_t s = ClosestStat(unknown_word_); s >= 0) {
        text += "; did you mean " + Quoted(DataFile::kStats, creast_u::Stats[s].name) + "?";
        // A word with mixed scripts can look just like the suggested name, so the letters that
        // differ are pointed out. MixedLetters gets the word's own column and so gives columns
        // within the line.
        if (MixesLetters(unknown_word_)) {
          text +=
              " (" +
              MixedLetters(DataFile::kQuestions, unknown_word_, text_.At(unknown_word_at_).column) +
              ")";
        }
      }
      return text;
    });
  } else if (previous == Previous::kOther) {
    ReportWith(Cause::kStrayNumber, at, [&] {
      return "number " + Quoted(DataFile::kQuestions, token) +
             " follows no stat name and is skipped";
    });
  }
}

void QuestionFileCheck::RememberUnknownWord(std::string_view token, uint64_t at) {
  previous_ = Previous::kUnknownWord;
  // A plain word is written as it is read, so the file's bytes hold it, however long it is; a
  // word that a quote opened in holds what the token reader made of it.
  const std::string_view written =
      bytes_.substr(std::min<uint64_t>(at, bytes_.size()), token.size());
  // The view into the file stays valid until the next token is judged, with nothing copied. The
  // std::min above keeps substr from throwing when at lies past the end.
  if (written == token) {
    unknown_word_ = written;
  } else {
    // The copy is filled before the view is taken, because assign may move the string's storage.
    unknown_word_copy_.assign(token);
    unknown_word_ = unknown_word_copy_;
  }
  unknown_word_at_ = at;
}

void QuestionFileCheck::TokenSkipped(std::string_view token, uint64_t at, uint64_t end) {
  CheckQuoting(at, end, nullptr);
  // Saved before the reset, so that each branch below sets previous_ only when the next token
  // needs to know about this one.
  const Previous previous = previous_;
  previous_ = Previous::kOther;
  // The empty test has to come first, as front() needs a character. Comments and lone separators
  // have already cleared the previous word, so a number after an unknown word and "=" counts as
  // stray.
  if (token.empty() || token.front() == '<') return;
  if (token.size() == 1 && (token == ";" || token == "," || token == "=")) return;
  if (token.front() == '"') {
    QuotedTokenSkipped(token, at);
  } else if (runtime::ParseInteger(token)) {
    // Tried before the keyword test, so that "-5" is a number and not an option lacking its blank.
    NumberSkipped(token, at, previous);
  } else if (token.size() > 1 && (token.front() == '-' || token.front() == '?')) {
    ReportWith(Cause::kKeywordJoined, at, [&] {
      return Quoted(DataFile::kQuestions, token) +
             " is one word and is skipped; put a blank after " +
             Quoted(DataFile::kQuestions, token.substr(0, 1)) + " to start " +
             (token.front() == '?' ? "a question" : "an option");
    });
    // A number after the joined word is then not reported a second time.
    previous_ = Previous::kReported;
  } else {
    // Nothing is reported yet: a word is only taken for a misspelt stat name once a number follows
    // it.
    RememberUnknownWord(token, at);
  }
}

}  // namespace checker

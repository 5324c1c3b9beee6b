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

bool IsControl(uint8_t c) { return c < ' ' && c != '\t'; }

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

QuestionFileCheck::Held QuestionFileCheck::HoldBack(Cause cause, uint64_t at) {
  if (!missing_quote_ || !FollowsFromQuotes(cause)) return Held::kNo;
  // Another quote that seems missing is the same mistake seen again: only counted.
  if (cause != Cause::kMissingClosingQuote &&
      missing_quote_->notes.size() < kNotesAfterMissingQuote + 1) {
    return Held::kAsNote;
  }
  ++not_shown_;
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

template <typename MakeText>
void QuestionFileCheck::ReportWith(Cause cause, uint64_t at, MakeText make_text) {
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

void QuestionFileCheck::Finish() {
  if (!missing_quote_) return;
  Diagnostic diagnostic = std::move(*missing_quote_);
  missing_quote_.reset();
  if (not_shown_ > 0) {
    diagnostic.notes.push_back(
        Note{At(last_not_shown_at_),
             std::to_string(not_shown_) + " more warning" + (not_shown_ == 1 ? "" : "s") +
                 " after it, which may follow from the missing quote, " +
                 (not_shown_ == 1 ? "is" : "are") + " not shown; the last is here"});
  }
  out_.Add(Cause::kMissingClosingQuote, diagnostic.place, std::move(diagnostic.text),
           std::move(diagnostic.notes));
}

bool QuestionFileCheck::StartsStatement(uint64_t p, uint64_t end) const {
  const char c = bytes_[p];
  if (c == ':') return true;
  if (c == '?' || c == '-') return p + 1 >= end || runtime::IsBlank(bytes_[p + 1]);
  // A stat name and a number.
  uint64_t word_end = p;
  while (word_end < end && !runtime::IsBlank(bytes_[word_end]) &&
         !creaques::IsDelimiter(static_cast<uint8_t>(bytes_[word_end])) &&
         bytes_[word_end] != '"' && bytes_[word_end] != '\'') {
    ++word_end;
  }
  if (word_end == p || creast_u::FindStat(bytes_.substr(p, word_end - p)) < 0) return false;
  uint64_t value = word_end;
  while (value < end && (bytes_[value] == ' ' || bytes_[value] == '\t')) ++value;
  uint64_t value_end = value;
  while (value_end < end && !runtime::IsBlank(bytes_[value_end])) ++value_end;
  return value_end > value && runtime::ParseInteger(bytes_.substr(value, value_end - value));
}

uint64_t QuestionFileCheck::SwallowedStatement(uint64_t opened_at, uint64_t closed_at) const {
  for (uint64_t i = opened_at + 1; i < closed_at; ++i) {
    if (bytes_[i] != '\n') continue;
    uint64_t p = i + 1;
    while (p < closed_at && runtime::IsBlank(bytes_[p])) ++p;
    if (p >= closed_at) return kWholeFile;
    if (StartsStatement(p, closed_at)) return p;
    // The line feeds among the blanks skipped lead to the same place: go on after it.
    i = p;
  }
  return kWholeFile;
}

QuestionFileCheck::Quoting QuestionFileCheck::FollowQuotes(uint64_t at, uint64_t end) const {
  // As the token reader does: a quote opens anywhere in plain text, '<' only at the token's
  // start, and each closes at its own kind; the token ends with the first character kept after
  // that, so a quote there opens nothing.
  Quoting q{Quoting::Mode::kPlain, at, kWholeFile};
  for (uint64_t i = at; i < end && q.closed_at == kWholeFile; ++i) {
    const char c = bytes_[i];
    switch (q.mode) {
      case Quoting::Mode::kPlain:
        if (c == '"' || c == '\'') {
          q.mode = c == '"' ? Quoting::Mode::kDoubleQuoted : Quoting::Mode::kSingleQuoted;
          q.opened_at = i;
        } else if (c == '<' && i == at) {
          q.mode = Quoting::Mode::kBracket;
          q.opened_at = i;
        }
        break;
      case Quoting::Mode::kBracket:
        if (c == '>') {
          q.mode = Quoting::Mode::kPlain;
          q.closed_at = i;
        }
        break;
      case Quoting::Mode::kDoubleQuoted:
      case Quoting::Mode::kSingleQuoted:
        if (c == (q.mode == Quoting::Mode::kDoubleQuoted ? '"' : '\'')) {
          q.mode = Quoting::Mode::kPlain;
          q.closed_at = i;
        }
        break;
    }
  }
  return q;
}

void QuestionFileCheck::CheckMissingQuote(const Quoting& q, const std::string_view* shown) {
  const uint64_t swallowed = SwallowedStatement(q.opened_at, q.closed_at);
  if (swallowed == kWholeFile) return;
  Message text =
      "the closing quote of this text is probably missing: it runs over a "
      "line break into what looks like the next statement, ";
  if (shown != nullptr) {
    std::string_view as_shown = *shown;
    if (!as_shown.empty() && as_shown.front() == '"') as_shown.remove_prefix(1);
    text += "and createst shows it as " + DoubleQuoted(DataFile::kQuestions, as_shown);
  } else {
    text += "and createst skips all of it";
  }
  Diagnostic diagnostic{At(q.opened_at),
                        Severity::kWarning,
                        std::move(text),
                        {Note{At(swallowed), "the statement the text runs into"}}};
  if (missing_quote_) {
    Report(Cause::kMissingClosingQuote, q.opened_at, diagnostic.text);
  } else if (out_.Wants(Cause::kMissingClosingQuote, At(q.opened_at))) {
    missing_quote_ = std::move(diagnostic);
  }
}

void QuestionFileCheck::CheckQuoting(uint64_t at, uint64_t end, const std::string_view* shown) {
  end = std::min<uint64_t>(end, bytes_.size());
  at = std::min(at, end);
  const Quoting q = FollowQuotes(at, end);
  if (q.mode != Quoting::Mode::kPlain && end >= bytes_.size()) {
    if (q.mode == Quoting::Mode::kBracket) {
      Report(Cause::kCommentNeverClosed, q.opened_at,
             "'<' is never closed by '>': the comment runs to the end of the file");
    } else {
      Report(Cause::kQuoteNeverClosed, q.opened_at,
             "quote is never closed: the text runs to the end of the file");
    }
    return;
  }
  if (q.closed_at == kWholeFile || bytes_[q.closed_at] == '>') return;
  // A quoted text that runs over a line break into what looks like the next statement has
  // probably lost its closing quote there: the quote that closes it is the opening quote of a
  // later text.
  CheckMissingQuote(q, shown);
  // A closing quote right after a line break leaves the run of control characters open, so
  // the line breaks after the quote are dropped and the next printable character joins the
  // token.
  if (q.closed_at > at && IsControl(static_cast<uint8_t>(bytes_[q.closed_at - 1])) &&
      end - 1 > q.closed_at && !runtime::IsBlank(bytes_[end - 1])) {
    ReportWith(Cause::kGluedAfterQuote, end - 1, [&] {
      return "quoted text ends with a line break, so " +
             Quoted(DataFile::kQuestions, bytes_.substr(end - 1, 1)) +
             " after the closing quote is glued to it";
    });
  }
}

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

void QuestionFileCheck::QuestionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                                     uint64_t text_end) {
  previous_ = Previous::kOther;
  const bool stored = static_cast<std::size_t>(QuestionCount) > questions_.size();
  if (stored) {
    questions_.push_back(StatementPlace{keyword_at, text_at});
  } else {
    out_.ReportWith(Cause::kQuestionDropped, At(keyword_at), [] {
      return "question is dropped: " + TableFull(creaques::MaxQuestions, "questions") +
             "; its options join the last stored question";
    });
  }
  before_first_option_ = true;
  if (stored) encoding_.Look(text, text_at);
  CheckQuoting(text_at, text_end, &text);
  CheckText(text, text_at, "question");
}

void QuestionFileCheck::OptionRead(uint64_t keyword_at, std::string_view text, uint64_t text_at,
                                   uint64_t text_end) {
  previous_ = Previous::kOther;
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
  before_first_option_ = false;
  if (stored) encoding_.Look(text, text_at);
  CheckQuoting(text_at, text_end, &text);
  CheckText(text, text_at, "option");
}

void QuestionFileCheck::EffectRead(uint64_t stat_at, int32_t /*stat*/, int32_t value,
                                   uint64_t value_at) {
  previous_ = Previous::kOther;
  if (static_cast<std::size_t>(EffectCount) == effects_) {
    if (OptionCount == 0) {
      out_.Report(Cause::kEffectBeforeOption, At(stat_at),
                  "effect before the first option is dropped");
    } else {
      out_.ReportWith(Cause::kEffectDropped, At(stat_at), [] {
        return "effect is dropped: " + TableFull(creaques::MaxEffects, "effects");
      });
    }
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

void QuestionFileCheck::TokenSkipped(std::string_view token, uint64_t at, uint64_t end) {
  CheckQuoting(at, end, nullptr);
  Previous previous = previous_;
  previous_ = Previous::kOther;
  if (token.empty() || token.front() == '<') return;
  if (token.size() == 1 && (token == ";" || token == "," || token == "=")) return;
  if (token.front() == '"') {
    std::string_view inside = token.substr(1);
    if (creast_u::FindStat(inside) >= 0) {
      ReportWith(Cause::kQuotedStatName, at, [&] {
        return "quoted stat name " + DoubleQuoted(DataFile::kQuestions, inside) +
               " is not recognised; write " + Quoted(DataFile::kQuestions, inside) +
               " without quotes";
      });
    } else {
      Report(Cause::kQuotedTextOutside, at,
             "quoted text outside a question or an option is skipped");
    }
    previous_ = Previous::kReported;
    return;
  }
  if (runtime::ParseInteger(token)) {
    if (previous == Previous::kUnknownWord) {
      ReportWith(Cause::kUnknownStatName, unknown_word_at_, [&] {
        Message text = Quoted(DataFile::kQuestions, unknown_word_) +
                       " is not a stat name, so it and the number after it are skipped";
        if (int32_t s = ClosestStat(unknown_word_); s >= 0) {
          text += "; did you mean " + Quoted(DataFile::kStats, creast_u::Stats[s].name) + "?";
          if (MixesLetters(unknown_word_)) {
            text += " (" +
                    MixedLetters(DataFile::kQuestions, unknown_word_,
                                 text_.At(unknown_word_at_).column) +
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
    return;
  }
  if (token.size() > 1 && (token.front() == '-' || token.front() == '?')) {
    ReportWith(Cause::kKeywordJoined, at, [&] {
      return Quoted(DataFile::kQuestions, token) +
             " is one word and is skipped; put a blank after " +
             Quoted(DataFile::kQuestions, token.substr(0, 1)) + " to start " +
             (token.front() == '?' ? "a question" : "an option");
    });
    previous_ = Previous::kReported;
    return;
  }
  previous_ = Previous::kUnknownWord;
  // A plain word is written as it is read, so the file's bytes hold it, however long it is; a
  // word that a quote opened in holds what the token reader made of it.
  const std::string_view written =
      bytes_.substr(std::min<uint64_t>(at, bytes_.size()), token.size());
  if (written == token) {
    unknown_word_ = written;
  } else {
    unknown_word_copy_.assign(token);
    unknown_word_ = unknown_word_copy_;
  }
  unknown_word_at_ = at;
}

}  // namespace checker

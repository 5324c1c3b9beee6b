// The question file check's quotes and brackets: followed as the token reader follows them,
// a quote or a comment never closed, a quoted text glued to what follows it, and a closing
// quote that seems missing.
#include <algorithm>

#include "checker/checks/question_file_check.h"
#include "profiles/profile_tables.h"
#include "questionnaire/token_reader.h"
#include "runtime/blank.h"
#include "runtime/integer_text.h"

namespace checker {
namespace {

bool IsControl(uint8_t c) { return c < ' ' && c != '\t'; }

}  // namespace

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

}  // namespace checker

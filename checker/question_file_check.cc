/*
 * Turns what is read from the question file, in file order, into diagnostics tied to byte
 * positions. Each question, option and effect is compared with the loaded tables' counters to tell
 * whether it was stored or dropped, and the text of questions, options and skipped tokens is
 * checked for quoting slips. State carries over between calls: whether the current question has
 * had an option yet, and what the last token was, so that an unknown word and the number after it
 * give one warning. The tables themselves are only read.
 */
#include "checker/question_file_check.h"

#include <algorithm>
#include <optional>

#include "checker/stat_file_check.h"
#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"
#include "runtime/integer_text.h"

namespace checker {
namespace {

using creaques::EffectCount;
using creaques::OptionCount;
using creaques::QuestionCount;

// Takes an unsigned byte, so bytes from 128 up do not count as control characters.
bool IsControl(uint8_t c) { return c < ' ' && c != '\t'; }

// The number of single-byte insertions, deletions, replacements and swaps of neighbours that
// turn a into b (each part of the text changed once at most).
std::size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i bytes of a and the first j of b; row and column 0
  // are pure insertions or deletions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1] ? 1 : 0)});
      // Swapped neighbours cost 1 here; as two replacements, "ab" to "ba" would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::string TableFull(int32_t capacity, const char* entries) {
  return "the table already holds " + std::to_string(capacity) + " " + entries;
}

}  // namespace

int32_t ClosestStat(const std::string& word) {
  // Close enough: at most two edits, and at most one for every three bytes of the stat name.
  int32_t best = -1;
  // One more than the two edits allowed, so that the strict comparison admits 2 and keeps the
  // earlier stat on a tie. A 5-byte name allows one edit, since 2 * 3 is above 5; a 6-byte name
  // allows two.
  std::size_t best_distance = 3;
  for (int32_t s = 0; s < creast_u::StatCount; ++s) {
    const std::string& name = creast_u::Stats[s].name;
    std::size_t distance = EditDistance(word, name);
    if (distance < best_distance && distance * 3 <= name.size()) {
      best = s;
      best_distance = distance;
    }
  }
  return best;
}

QuestionFileCheck::QuestionFileCheck(const std::string& bytes, std::vector<Diagnostic>& out)
    : bytes_(bytes), out_(out) {}

void QuestionFileCheck::Warn(uint64_t at, std::string text) {
  out_.push_back(
      Diagnostic{Place{DataFile::kQuestions, at}, Severity::kWarning, std::move(text), {}});
}

void QuestionFileCheck::CheckQuoting(uint64_t at, uint64_t end) {
  // Follow the quotes and brackets of the token as the token reader does: a quote opens
  // anywhere in plain text, '<' only at the token's start, and each closes at its own kind.
  enum class Mode { kPlain, kBracket, kDoubleQuoted, kSingleQuoted } mode = Mode::kPlain;
  uint64_t opened_at = at;
  uint64_t closed_at = kWholeFile;  // the closing quote
  for (uint64_t i = at; i < end; ++i) {
    char c = bytes_[i];
    switch (mode) {
      case Mode::kPlain:
        if (c == '"' || c == '\'') {
          mode = c == '"' ? Mode::kDoubleQuoted : Mode::kSingleQuoted;
          opened_at = i;
        } else if (c == '<' && i == at) {
          mode = Mode::kBracket;
          opened_at = i;
        }
        break;
      case Mode::kBracket:
        if (c == '>') mode = Mode::kPlain;
        break;
      case Mode::kDoubleQuoted:
      case Mode::kSingleQuoted:
        // Only the same kind closes, so an apostrophe inside double quotes is plain text.
        if (c == (mode == Mode::kDoubleQuoted ? '"' : '\'')) {
          mode = Mode::kPlain;
          closed_at = i;
        }
        break;
    }
  }
  // An open quote or bracket is reported only when the token reaches the end of the bytes; the
  // check for glued text is then skipped.
  if (mode != Mode::kPlain && end >= bytes_.size()) {
    Warn(opened_at, mode == Mode::kBracket
                        ? "'<' is never closed by '>': the comment runs to the end of the file"
                        : "quote is never closed: the text runs to the end of the file");
    return;
  }
  // A closing quote right after a line break leaves the run of control characters open, so
  // the line breaks after the quote are dropped and the next printable character joins the
  // token.
  if (closed_at != kWholeFile && closed_at > at && IsControl(bytes_[closed_at - 1]) &&
      end - 1 > closed_at && static_cast<uint8_t>(bytes_[end - 1]) > ' ') {
    Warn(end - 1, "quoted text ends with a line break, so " + Quoted(bytes_.substr(end - 1, 1)) +
                      " after the closing quote is glued to it");
  }
}

void QuestionFileCheck::CheckText(const std::string& text, uint64_t text_at, const char* what) {
  std::string kind;
  // The whole text must match: a statement without a text of its own can take the next keyword or
  // stat name as its text.
  if (text == "?" || text == ":" || text == "-") {
    kind = "a keyword";
  } else if (creast_u::FindStat(text) >= 0) {
    kind = "a stat name";
  } else {
    return;
  }
  Warn(text_at, std::string("the text of this ") + what + " is " + Quoted(text) + ", " + kind +
                    ": is the text missing?");
}

void QuestionFileCheck::QuestionRead(uint64_t keyword_at, const std::string& text, uint64_t text_at,
                                     uint64_t text_end) {
  previous_ = Previous::kOther;
  // The table must be updated before this call: a stored question has raised QuestionCount above
  // the size of questions_, a dropped one leaves them equal. With 3 recorded, a stored fourth
  // gives 4 > 3.
  if (static_cast<std::size_t>(QuestionCount) > questions_.size()) {
    questions_.push_back(StatementPlace{keyword_at, text_at});
  } else {
    Warn(keyword_at, "question is dropped: " + TableFull(creaques::MaxQuestions, "questions") +
                         "; its options join the last stored question");
  }
  before_first_option_ = true;
  CheckQuoting(text_at, text_end);
  CheckText(text, text_at, "question");
}

void QuestionFileCheck::OptionRead(uint64_t keyword_at, const std::string& text, uint64_t text_at,
                                   uint64_t text_end) {
  previous_ = Previous::kOther;
  if (static_cast<std::size_t>(OptionCount) > options_.size()) {
    options_.push_back(StatementPlace{keyword_at, text_at});
  } else if (QuestionCount == 0) {
    Warn(keyword_at, "option before the first question is dropped");
  } else {
    Warn(keyword_at, "option is dropped: " + TableFull(creaques::MaxOptions, "options") +
                         "; its effects join the last stored option");
  }
  // Cleared even for a dropped option, so the effects after it do not get the warning about coming
  // before the first option.
  before_first_option_ = false;
  CheckQuoting(text_at, text_end);
  CheckText(text, text_at, "option");
}

void QuestionFileCheck::EffectRead(uint64_t stat_at, int32_t /*stat*/, int32_t value,
                                   uint64_t value_at) {
  previous_ = Previous::kOther;
  // effects_ counts the stored effects seen so far. If it still equals EffectCount, the table did
  // not grow; returning before the increment keeps the two in step.
  if (static_cast<std::size_t>(EffectCount) == effects_) {
    Warn(stat_at, OptionCount == 0
                      ? "effect before the first option is dropped"
                      : "effect is dropped: " + TableFull(creaques::MaxEffects, "effects"));
    return;
  }
  ++effects_;
  if (before_first_option_) {
    Warn(stat_at,
         "effect comes before the first option of its question, so it belongs to the last "
         "option of the question before");
  }
  // Both signs are tested directly, as negating the lowest 32-bit value would overflow.
  if (value > kLargestSafeMagnitude || value < -kLargestSafeMagnitude) {
    Warn(value_at, "value " + std::to_string(value) + " is beyond " +
                       std::to_string(kLargestSafeMagnitude) +
                       " in magnitude, so scores with it wrap around");
  }
}

void QuestionFileCheck::EffectValueRejected(uint64_t stat_at, int32_t stat, const std::string& text,
                                            uint64_t value_at) {
  // Without a value token there is nothing to point at, so the error is placed at the stat name.
  if (text.empty()) {
    out_.push_back(Diagnostic{Place{DataFile::kQuestions, stat_at},
                              Severity::kError,
                              "stat name " + Quoted(creast_u::Stats[stat].name) +
                                  " has no value before the end of the file",
                              {}});
    return;
  }
  out_.push_back(Diagnostic{Place{DataFile::kQuestions, value_at},
                            Severity::kError,
                            Quoted(text) + " is not a valid integer value",
                            {}});
}

void QuestionFileCheck::TokenSkipped(const std::string& token, uint64_t at, uint64_t end) {
  CheckQuoting(at, end);
  // The state is taken and reset first, so a return below leaves kOther unless its branch sets
  // something else.
  Previous previous = previous_;
  previous_ = Previous::kOther;
  if (token.empty() || token.front() == '<') return;
  if (token.size() == 1 && (token == ";" || token == "," || token == "=")) return;
  if (token.front() == '"') {
    std::string inside = token.substr(1);
    if (creast_u::FindStat(inside) >= 0) {
      Warn(at, "quoted stat name " + DoubleQuoted(inside) + " is not recognised; write " +
                   Quoted(inside) + " without quotes");
    } else {
      Warn(at, "quoted text outside a question or an option is skipped");
    }
    // A number right after this finds kReported and matches neither branch below, so the pair
    // yields one warning, not two.
    previous_ = Previous::kReported;
    return;
  }
  if (runtime::ParseInteger(token)) {
    if (previous == Previous::kUnknownWord) {
      std::string text =
          Quoted(unknown_word_) + " is not a stat name, so it and the number after it are skipped";
      if (int32_t s = ClosestStat(unknown_word_); s >= 0) {
        text += "; did you mean " + Quoted(creast_u::Stats[s].name) + "?";
      }
      Warn(unknown_word_at_, std::move(text));
    } else if (previous == Previous::kOther) {
      Warn(at, "number " + Quoted(token) + " follows no stat name and is skipped");
    }
    return;
  }
  // Integers have already returned, so -5 never gets here, while -Yes does; the size test leaves
  // out a lone '-' or '?'.
  if (token.size() > 1 && (token.front() == '-' || token.front() == '?')) {
    Warn(at, Quoted(token) + " is one word and is skipped; put a blank after " +
                 Quoted(token.substr(0, 1)) + " to start " +
                 (token.front() == '?' ? "a question" : "an option"));
    previous_ = Previous::kReported;
    return;
  }
  // No warning yet: the word is kept with its place, and only a number as the next skipped token
  // brings one. A question, option or effect read in between resets previous_.
  previous_ = Previous::kUnknownWord;
  unknown_word_ = token;
  unknown_word_at_ = at;
}

}  // namespace checker

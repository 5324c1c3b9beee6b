#include "tests/support/models.h"

#include "profiles/profile_tables.h"
#include "questionnaire/question_tables.h"

namespace testing_support {
namespace {

bool IsDelimiter(unsigned char c) { return c == ';' || c == ',' || c == ':' || c == '='; }

}  // namespace

uint64_t TokenModel::Next(std::string& token) {
  enum Mode { kPlain, kBracket, kDoubleQuoted, kSingleQuoted };
  token.clear();
  Mode mode = kPlain;
  bool at_start = true;         // nothing kept yet
  bool closed = false;          // a text has closed: the next character kept ends the token
  bool in_control_run = false;  // the byte before was a control character other than a tab
  uint64_t start = 0;
  while (at_ < bytes_.size()) {
    auto c = static_cast<unsigned char>(bytes_[at_++]);
    if (c == '"' || c == '\'') {
      // A quote opens a text in plain mode (an apostrophe is kept as a double quote) and
      // closes the text it opened; the closing quote is dropped.
      const Mode quoted = c == '"' ? kDoubleQuoted : kSingleQuoted;
      if (mode == kPlain) {
        mode = quoted;
        c = '"';
      } else if (mode == quoted) {
        mode = kPlain;
        closed = true;
        continue;
      }
    } else if (c == '<' && mode == kPlain) {
      // A bracketed text starts only a token; after other characters '<' is read again.
      if (!at_start) {
        --at_;
        return start;
      }
      mode = kBracket;
    } else if (c == '>' && mode == kBracket) {
      mode = kPlain;  // '>' is kept
      closed = true;
    } else if (IsDelimiter(c) && mode == kPlain && !at_start) {
      --at_;  // a delimiter after other characters is read again, as a token of its own
      return start;
    }

    // A tab is a space, and so is a run of other control characters, once.
    const bool control = c < ' ' && c != '\t';
    if (control && in_control_run) continue;
    in_control_run = control;
    if (c < ' ') c = ' ';

    if (c == ' ' && at_start) continue;  // blanks before the token
    if (at_start) {
      at_start = false;
      start = at_ - 1;
    }
    if (c == ' ' && mode == kPlain) return start;  // a blank ends a word and is taken
    token.push_back(static_cast<char>(c));
    if (mode == kPlain && IsDelimiter(c)) return start;
    if (closed) return start;
  }
  return at_start ? at_ : start;
}

std::string ProfileTables() {
  using namespace creast_u;
  std::string out = "groups:";
  for (int32_t g = 0; g < StatGroupCount; ++g) out += " " + StatGroups[g].name;
  out += " | stats:";
  for (int32_t s = 0; s < StatCount; ++s) {
    out += " " + Stats[s].name + "/" + StatGroups[Stats[s].group].name;
  }
  out += " | creatures:";
  for (int32_t c = 0; c < CreatureCount; ++c) out += " " + Creatures[c].name;
  out += " | values:";
  for (int32_t c = 0; c < CreatureCount; ++c) {
    for (int32_t s = 0; s < StatCount; ++s) {
      if (CreatureValues[c][s] != NoValue) {
        out += " " + Creatures[c].name + "." + Stats[s].name + "=" +
               std::to_string(CreatureValues[c][s]);
      }
    }
  }
  out += " | max:";
  for (int32_t c = 0; c < CreatureCount; ++c) {
    for (int32_t g = 0; g < StatGroupCount; ++g) {
      if (CreatureGroupMax[c][g] != 1) {
        out += " " + Creatures[c].name + "." + StatGroups[g].name + "=" +
               std::to_string(CreatureGroupMax[c][g]);
      }
    }
  }
  return out;
}

std::string QuestionTables() {
  using namespace creaques;
  std::string out = "questions:";
  for (int32_t q = 0; q < QuestionCount; ++q) out += " \"" + Questions[q] + "\"";
  out += " | options:";
  for (int32_t o = 0; o < OptionCount; ++o) {
    out += " " + std::to_string(Options[o].question) + ":\"" + Options[o].text + "\"" +
           (Options[o].selected ? "*" : "");
  }
  out += " | effects:";
  for (int32_t e = 0; e < EffectCount; ++e) {
    const Effect& effect = Effects[e];
    const bool known = effect.stat >= 0 && effect.stat < creast_u::StatCount;
    out += " " + std::to_string(effect.option) + "." +
           (known ? creast_u::Stats[effect.stat].name : "#" + std::to_string(effect.stat)) + "=" +
           std::to_string(effect.value);
  }
  return out;
}

}  // namespace testing_support

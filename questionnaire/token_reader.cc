#include "questionnaire/token_reader.h"

#include <array>
#include <cstdint>

namespace creaques {
namespace {

enum class Mode { kPlain, kBracket, kDoubleQuoted, kSingleQuoted };

constexpr bool IsDelimiter(uint8_t c) { return c == ';' || c == ',' || c == ':' || c == '='; }

// Byte classes for the fast paths: characters that, in the given mode, are appended to the
// token and change nothing but the token (they reset the control run and clear at-start).
constexpr uint8_t kPlainRun = 1;         // plain mode: above 32, no quote, '<' or delimiter
constexpr uint8_t kDoubleQuotedRun = 2;  // inside "...": tab, 32 and above except '"'
constexpr uint8_t kSingleQuotedRun = 4;  // inside '...': tab, 32 and above except '\''
constexpr uint8_t kBracketRun = 8;       // inside <...>: tab, 32 and above except '>'

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  classes['\t'] = kDoubleQuotedRun | kSingleQuotedRun | kBracketRun;
  for (int c = ' '; c < 256; ++c) {
    uint8_t bits = kDoubleQuotedRun | kSingleQuotedRun | kBracketRun;
    if (c > ' ' && c != '"' && c != '\'' && c != '<' && !IsDelimiter(static_cast<uint8_t>(c))) {
      bits |= kPlainRun;
    }
    if (c == '"') bits &= static_cast<uint8_t>(~kDoubleQuotedRun);
    if (c == '\'') bits &= static_cast<uint8_t>(~kSingleQuotedRun);
    if (c == '>') bits &= static_cast<uint8_t>(~kBracketRun);
    classes[c] = bits;
  }
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

constexpr uint8_t RunClass(Mode mode) {
  switch (mode) {
    case Mode::kPlain:
      return kPlainRun;
    case Mode::kBracket:
      return kBracketRun;
    case Mode::kDoubleQuoted:
      return kDoubleQuotedRun;
    case Mode::kSingleQuoted:
      return kSingleQuotedRun;
  }
  return 0;
}

}  // namespace

uint64_t ReadToken(runtime::ByteFile& file, std::string& token) {
  token.clear();
  uint64_t start = 0;
  Mode mode = Mode::kPlain;
  bool at_start = true;
  bool closed = false;
  int control_run = 0;

  while (!file.AtEnd()) {
    // Fast path: a run of characters that are simply appended in this mode. A tab inside
    // quotes or brackets belongs to the run too and is appended as a space. In plain mode a
    // run is appended only once the token has begun, so blanks at the start still go through
    // the steps below; once closed, the next appended character ends the token.
    if (!closed && (mode != Mode::kPlain || !at_start)) {
      const uint8_t* next = file.Next();
      std::size_t available = file.Available();
      uint8_t run_class = RunClass(mode);
      std::size_t run = 0;
      while (run < available && (kClasses[next[run]] & run_class)) ++run;
      if (run > 0) {
        std::size_t appended_from = token.size();
        token.append(reinterpret_cast<const char*>(next), run);
        file.Take(run);
        control_run = 0;
        if (mode != Mode::kPlain) {
          for (std::size_t i = appended_from; i < token.size(); ++i) {
            if (token[i] == '\t') token[i] = ' ';
          }
        }
        continue;
      }
    }

    uint8_t c = file.Get();
    if (c == '"') {
      if (mode == Mode::kPlain) {
        mode = Mode::kDoubleQuoted;
      } else if (mode == Mode::kDoubleQuoted) {
        mode = Mode::kPlain;
        closed = true;
        continue;
      }
    } else if (c == '\'') {
      if (mode == Mode::kPlain) {
        mode = Mode::kSingleQuoted;
        c = '"';
      } else if (mode == Mode::kSingleQuoted) {
        mode = Mode::kPlain;
        closed = true;
        continue;
      }
    } else if (c == '<' && mode == Mode::kPlain) {
      if (!at_start) {
        file.StepBack();
        return start;
      }
      mode = Mode::kBracket;
    } else if (c == '>' && mode == Mode::kBracket) {
      mode = Mode::kPlain;
      closed = true;
    } else if (IsDelimiter(c) && mode == Mode::kPlain && !at_start) {
      file.StepBack();
      return start;
    }

    if (c == '\t') c = ' ';
    if (c < ' ') {
      if (control_run > 0) {
        ++control_run;
        continue;
      }
      control_run = 1;
      c = ' ';
    } else {
      control_run = 0;
    }

    if (c == ' ' && at_start) continue;
    if (at_start) {
      at_start = false;
      start = file.Position() - 1;
    }
    if (c == ' ' && mode == Mode::kPlain) return start;
    token.push_back(static_cast<char>(c));
    if (mode == Mode::kPlain && IsDelimiter(c)) return start;
    if (closed) return start;
  }
  return at_start ? file.Position() : start;
}

}  // namespace creaques

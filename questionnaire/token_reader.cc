#include "questionnaire/token_reader.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/byte_scan.h"

namespace creaques {
namespace {

enum class Mode { kPlain, kBracket, kDoubleQuoted, kSingleQuoted };

using runtime::Block16;

// The run of bytes at p (count of them, the reader's slack after them) that plain mode appends
// to a token as they are and that change nothing else: codes above 32 other than a quote, an
// apostrophe, '<' and the delimiters. ',' is 2C and ':' ';' '<' '=' are 3A..3D.
std::size_t PlainRun(const uint8_t* p, std::size_t count) {
  return runtime::RunLength(p, count, [](Block16 b) {
    return b.AtMost(' ') | b.InRangeOrEqual(':', '=', '"', '\'', ',');
  });
}

// The byte that ends a quoted or bracketed text.
constexpr uint8_t CloseOf(Mode mode) {
  return mode == Mode::kBracket ? '>' : mode == Mode::kDoubleQuoted ? '"' : '\'';
}

// The same inside quotes or brackets, where close is the byte that ends the mode: tabs and
// codes 32 and above other than close. tabs is set when the run holds a tab, which the token
// gets as a space.
std::size_t QuotedRun(const uint8_t* p, std::size_t count, uint8_t close, bool& tabs) {
  for (std::size_t i = 0;; i += 16) {
    Block16 block = Block16::Load(p + i);
    // Control characters, tabs among them, and the closing byte in one test; the tabs are told
    // apart only in a block where it finds something.
    uint32_t found = block.InRangeOrEqual(0, 31, close);
    if (found == 0 && count - i > 16) continue;
    uint32_t tab = block.Equal('\t');
    uint32_t stop = found & ~tab;
    if (stop != 0 || count - i <= 16) {
      std::size_t in_block = stop != 0 ? static_cast<std::size_t>(std::countr_zero(stop)) : 16;
      if (in_block > count - i) in_block = count - i;
      if ((tab & ((uint32_t{1} << in_block) - 1)) != 0) tabs = true;
      return i + in_block;
    }
    tabs = true;  // a block of the run with tabs in it and nothing else
  }
}

// Reads the quoted or bracketed text that begins at t (count bytes buffered there) when it
// holds no control character and it and the byte after it are buffered; returns how many bytes
// it takes, or 0 when it is not such a text. Every byte up to the closing one is kept, a tab
// as a space; a closing '>' is kept too and ends the token, a closing quote is dropped. The
// control run is 0 at the closing byte, as no control character came before it. The token is
// left where it lies when its bytes stand there as they are, and is built in storage
// otherwise.
std::size_t ReadBufferedText(const uint8_t* t, std::size_t count, std::string& storage,
                             std::string_view& token) {
  uint8_t first = t[0];
  uint8_t close = first == '<' ? '>' : first;
  bool tabs = false;
  std::size_t run = 1 + QuotedRun(t + 1, count - 1, close, tabs);
  if (run + 1 >= count || t[run] != close) return 0;
  const char* text = reinterpret_cast<const char*>(t);
  std::size_t used;
  std::size_t length;
  char last = 0;  // a character the token gets after the text, when not 0
  if (first == '<') {
    length = run + 1;  // '>' is kept and ends it
    used = run + 1;
  } else {
    // The closing quote is dropped; the byte after it ends the token.
    length = run;
    uint8_t after = t[run + 1];
    if (IsDelimiter(after) || after == '<') {
      used = run + 1;
    } else {
      if (after > ' ') last = after == '\'' ? '"' : static_cast<char>(after);
      used = run + 2;
    }
  }
  if (!tabs && last == 0 && first != '\'') {
    token = std::string_view(text, length);
    return used;
  }
  storage.assign(text, length);
  if (last != 0) storage.push_back(last);
  if (first == '\'') storage[0] = '"';
  if (tabs) std::replace(storage.begin(), storage.end(), '\t', ' ');
  token = storage;
  return used;
}

// Reads a token step by step, for every shape and wherever the buffer ends. Kept out of line,
// so that the short way does not pay for its registers.
[[gnu::noinline]] uint64_t ReadTokenStepByStep(runtime::ByteFile& file, std::string& token) {
  // Before the first character of a token every byte up to code 32 is dropped (as a blank at
  // the start, or as part of a run of control characters), and the first byte that stays sets
  // the control run back to 0 whatever it is; so the blanks before a token are skipped as a
  // run.
  while (!file.AtEnd()) {
    std::size_t available = file.Available();
    std::size_t blanks = runtime::RunLength(file.Next(), available,
                                            [](Block16 b) { return ~b.AtMost(' ') & 0xFFFF; });
    file.Take(blanks);
    if (blanks < available) break;
  }
  uint64_t start = 0;
  Mode mode = Mode::kPlain;
  bool at_start = true;
  bool closed = false;
  int control_run = 0;

  while (!file.AtEnd()) {
    // Fast path: a run of characters that are simply appended in this mode. A tab inside
    // quotes or brackets belongs to the run too and is appended as a space. In plain mode a
    // run is appended only once the token has begun, so the first character still goes
    // through the steps below; once closed, the next appended character ends the token.
    if (!closed && (mode != Mode::kPlain || !at_start)) {
      const uint8_t* next = file.Next();
      std::size_t available = file.Available();
      bool tabs = false;
      std::size_t run = mode == Mode::kPlain ? PlainRun(next, available)
                                             : QuotedRun(next, available, CloseOf(mode), tabs);
      if (run > 0) {
        std::size_t begin = token.size();
        token.append(reinterpret_cast<const char*>(next), run);
        file.Take(run);
        control_run = 0;
        if (tabs) {
          std::replace(token.begin() + static_cast<std::ptrdiff_t>(begin), token.end(), '\t', ' ');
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

}  // namespace

namespace detail {

std::string_view ReadTextToken(runtime::ByteFile& file, std::size_t first, std::string& storage,
                               uint64_t& start) {
  std::string_view token;
  std::size_t text =
      ReadBufferedText(file.Next() + first, file.Available() - first, storage, token);
  if (text == 0) return ReadOtherToken(file, storage, start);
  start = file.Position() + first;
  file.Take(first + text);
  return token;
}

std::string_view ReadOtherToken(runtime::ByteFile& file, std::string& storage, uint64_t& start) {
  storage.clear();
  start = ReadTokenStepByStep(file, storage);
  return storage;
}

}  // namespace detail

uint64_t ReadToken(runtime::ByteFile& file, std::string& token) {
  uint64_t start;
  std::string_view found = ReadToken(file, token, start);
  if (found.data() != token.data()) token.assign(found);
  return start;
}

}  // namespace creaques

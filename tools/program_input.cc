#include "tools/program_input.h"

#include <unistd.h>

namespace {

bool Canonical(const termios& mode) {
  return (mode.c_lflag & ICANON) != 0 && mode.c_cc[VEOF] != _POSIX_VDISABLE;
}

// Whether the line discipline of a canonical terminal with settings mode ends its line at
// byte. When unsure it says no: taking a line for unfinished costs at most an extra end of
// input, taking it for finished would lose the end of input.
bool EndsLine(unsigned char byte, const termios& mode) {
  if (byte == '\n') return (mode.c_iflag & INLCR) == 0;
  if (byte == '\r') return (mode.c_iflag & (ICRNL | IGNCR)) == ICRNL;
  if (byte == _POSIX_VDISABLE) return false;
  return byte == mode.c_cc[VEOF] || byte == mode.c_cc[VEOL] ||
         (byte == mode.c_cc[VEOL2] && (mode.c_lflag & IEXTEN) != 0);
}

}  // namespace

void ProgramInput::Add(std::string_view keys, const termios& mode, std::string& out) {
  pending_.append(keys);
  converted_.clear();
  to_cp866_.Convert(pending_, converted_);
  if (!Canonical(mode)) {
    out += converted_;
    line_length_ = 0;
    return;
  }
  const auto veof = static_cast<char>(mode.c_cc[VEOF]);
  for (char c : converted_) {
    if (line_length_ >= kLongLine) {
      out += veof;  // hands the line so far to the program, without a line break
      line_length_ = 0;
    }
    out += c;
    line_length_ = EndsLine(static_cast<unsigned char>(c), mode) ? 0 : line_length_ + 1;
  }
}

bool ProgramInput::End(const termios& mode, std::string& out) {
  pending_.clear();
  if (!Canonical(mode)) return false;
  const auto veof = static_cast<char>(mode.c_cc[VEOF]);
  if (line_length_ > 0) out += veof;  // hands the last line over
  out += veof;                        // on an empty line: the end of input
  line_length_ = 0;
  return true;
}

// The keys for the program's terminal: what the user types, or pipes in, converted to code
// page 866, and the end of the input in the form the terminal's line discipline understands.
//
// On a terminal in canonical (line) mode the line discipline holds a line until it ends, and
// it takes the end-of-file character (VEOF, usually Ctrl-D) as the end of input only on an
// empty line; on a line with characters it hands them to the program without a line break.
// So the input ends with one VEOF after a line break and with two after a last line without
// one. For the same reason a line that grows long without a line break is handed over in
// pieces (a VEOF every 1024 bytes): the line discipline holds at most 4095 bytes of one line
// and throws away what comes after.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/code_page.h"

class ProgramInput {
 public:
  explicit ProgramInput(runtime::CodePageConverter to_cp866) : to_cp866_(std::move(to_cp866)) {}

  // Converts keys (UTF-8, in pieces as they come) for a terminal with settings mode and
  // appends them to out. Characters that code page 866 lacks are dropped.
  void Add(std::string_view keys, const termios& mode, std::string& out);

  // Appends the end of input for a terminal with settings mode to out, after everything
  // added, and returns true. Returns false and appends nothing when mode has no end of input
  // (not canonical, or without a VEOF character): ask again once the program may have
  // changed its terminal's settings. An incomplete character left at the end is dropped.
  bool End(const termios& mode, std::string& out);

  // A line is handed over once it holds this many bytes without a line end.
  static constexpr std::size_t kLongLine = 1024;

 private:
  runtime::CodePageConverter to_cp866_;
  std::string pending_;    // the start of a character whose other bytes have not come yet
  std::string converted_;  // the latest piece in code page 866
  // Bytes in the line discipline's current line: since the last line end added, or 0 when
  // the terminal was not in canonical mode (every byte then goes to the program as it comes).
  std::size_t line_length_ = 0;
};

// The user's terminal: the one cp866term was started on, whose settings it changes while the
// program runs and puts back on every way out.
//
// Only the terminal on standard input is ever changed (raw mode is about keys). Its settings
// are read once at start; Restore puts exactly those back and may be called from a signal
// handler.
#pragma once

#include <sys/ioctl.h>
#include <termios.h>

namespace user_terminal {

// Reads the settings of the terminal on standard input. Returns false when standard input is
// not a terminal; MakeRaw and Restore then do nothing.
bool Save();

// The settings read by Save, or nullptr when there are none.
const termios* Saved();

// Puts the terminal into raw mode: every key arrives as typed, none is a signal or an edit,
// and output goes out unchanged. Called from the background, the system stops cp866term
// (SIGTTOU) until it is in the foreground again.
void MakeRaw();

// Puts the settings read by Save back, when MakeRaw may have changed them. Async-signal-safe.
void Restore();

// Reads the window size of the user's terminal (standard input, output or error, the first
// that is a terminal). Returns false when none is.
bool WindowSize(winsize& size);

}  // namespace user_terminal

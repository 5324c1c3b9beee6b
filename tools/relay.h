// The poll loop of cp866term: passes keys from standard input to the program and the
// program's output to standard output, both at once, until the program has ended and all of
// its output is written.
//
// Nothing waits on one side while the other has bytes to move: the program's terminal and its
// key pipe are written without blocking, and standard input and output are only read and written
// when poll says they are ready (they keep their blocking mode: their open files are shared with
// the shell, which must not find them changed). A write to standard output is at most PIPE_BUF
// bytes, which a pipe that polls ready takes whole without blocking. Neither direction holds
// more than about 64 KiB: beyond that its source is not read until it drains, so a reader that
// stops slows the writer down instead of filling memory.
//
// Keys go to the program's terminal, or to the pipe on the program's standard input when it
// reads from one (ProgramSetup::keys_piped); either way they are converted by ProgramInput.
// When standard input ends, the program gets the end of its input once every key before it
// has been written: the pipe is closed, or its terminal gets ProgramInput::End (while that
// terminal is not in canonical mode the end of input waits for it to be).
//
// Once the program has ended, keys are no longer read, and its output is read until its
// terminal reports that nothing holds it open any more, or for kLingerAfterEnd at most,
// counting only the time in which cp866term has room to read more: a process the program left
// running on its terminal, writing on, cannot keep cp866term running, and what the program
// wrote before it ended is not lost to a slow reader of standard output.
//
// Signals reported by the signals module: SIGWINCH passes the user's window size on to the
// program's terminal. SIGTSTP, and the program stopping (a Ctrl-Z typed to it, SIGSTOP),
// suspend cp866term as a whole job: the user's terminal is restored and cp866term stops, so
// that the shell sees the job stopped. SIGCONT (fg, or bg) takes raw mode again, passes the
// window size on, and continues the program when it was stopped.
#pragma once

#include <chrono>
#include <string>

#include "runtime/code_page.h"
#include "tools/program_input.h"
#include "tools/program_session.h"

// How long the program's terminal is read after the program has ended, when something else
// still holds it open.
inline constexpr std::chrono::milliseconds kLingerAfterEnd{250};

struct RelayEnd {
  int wait_status = 0;  // how the program ended, as waitpid reports it
  std::string failure;  // why the relay stopped before the program ended, or empty
};

// Relays between the user and the program of session (its master side in any blocking mode).
// The user's terminal is expected in raw mode when it is one. Closes the key pipe, if any;
// the master side stays open.
RelayEnd Relay(const ProgramSession& session, runtime::CodePageConverter to_utf8,
               ProgramInput input);

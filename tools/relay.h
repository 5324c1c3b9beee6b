// The poll loop of cp866term: passes keys from standard input to the program's terminal and
// the program's output to standard output, both at once, until the program has ended and all
// of its output is written.
//
// Nothing waits on one side while the other has bytes to move: the program's terminal is
// written without blocking, and standard input and output are only read and written when poll
// says they are ready (they keep their blocking mode: their open files are shared with the
// shell, which must not find them changed). A write to standard output is at most PIPE_BUF
// bytes, which a pipe that polls ready takes whole without blocking. Neither direction holds
// more than about 64 KiB: beyond that its source is not read until it drains, so a reader that
// stops slows the writer down instead of filling memory.
//
// When standard input ends, the program's terminal gets its end of input (ProgramInput::End)
// once every key before it has been written; while that terminal is not in canonical mode the
// end of input waits for it to be. Once the program has ended, keys are no longer read, and
// its output is read until its terminal reports that nothing holds it open any more (or has
// been silent for a second, for a process the program left behind on it).
//
// Signals reported by the signals module: SIGWINCH passes the user's window size on to the
// program's terminal. SIGTSTP, and the program stopping (a Ctrl-Z typed to it, SIGSTOP),
// suspend cp866term as a whole job: the user's terminal is restored and cp866term stops, so
// that the shell sees the job stopped. SIGCONT (fg, or bg) takes raw mode again, passes the
// window size on, and continues the program when it was stopped.
#pragma once

#include <sys/types.h>

#include <string>

#include "runtime/code_page.h"
#include "tools/program_input.h"

struct RelayEnd {
  int wait_status = 0;  // how the program ended, as waitpid reports it
  std::string failure;  // why the relay stopped before the program ended, or empty
};

// Relays between the user and the program, whose terminal's master side is master (any
// blocking mode). The user's terminal is expected in raw mode when it is one.
RelayEnd Relay(int master, pid_t program, runtime::CodePageConverter to_utf8, ProgramInput input);

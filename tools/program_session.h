// Starting the program on a pseudo-terminal of its own.
//
// The program runs as a shell runs a job: in a process group of its own, the foreground one of
// its terminal, under a small process of cp866term (the session leader) that waits for it. A
// stop of the program is then a stop as on any terminal: Ctrl-Z stops it, which the system
// would refuse a group whose parent is outside the session (an orphaned group, as a program
// started straight by forkpty is). The session leader passes the program's stops and its end
// on, as its own:
//
// - when the program stops, the session leader stops (SIGSTOP), and when it is continued it
//   continues the program's process group;
// - when the program ends, the session leader ends the same way: with its exit status, or by
//   the signal that ended it.
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <optional>

struct ProgramSession {
  pid_t leader = -1;  // the session leader: cp866term's child, which stands for the program
  int master = -1;    // the master side of the program's terminal
};

// Starts the program argv[0] (looked up on PATH) with arguments argv on a new terminal with
// settings mode (nullptr: the system's defaults, without echo) and size (nullptr: 0 by 0).
// Returns nothing when that fails, having told why on standard error and set status to
// cp866term's exit status: 127 when the program cannot be run, 2 otherwise.
std::optional<ProgramSession> StartProgram(char** argv, const termios* mode, const winsize* size,
                                           int& status);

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
//
// The program's standard output and error are its terminal; its standard input is the terminal
// too, or a pipe that cp866term writes the keys to (ProgramSetup::keys_piped).
#pragma once

#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>

#include <optional>

// How the program's terminal and its standard input are set up.
struct ProgramSetup {
  const termios* mode = nullptr;  // the terminal's settings; nullptr: the system's, without echo
  const winsize* size = nullptr;  // its window size; nullptr: 0 by 0
  // The program reads its standard input from a pipe that cp866term writes, not from its
  // terminal: every byte then reaches it as it is (no line editing, no signal keys, no end of
  // line mapped), and the end of the input is the pipe's end.
  bool keys_piped = false;
  // No output processing on the terminal (OPOST off): what the program writes is passed as it
  // is, with no CR added before a line feed.
  bool output_as_written = false;
};

struct ProgramSession {
  pid_t leader = -1;  // the session leader: cp866term's child, which stands for the program
  int master = -1;    // the master side of the program's terminal
  // Where the program's keys are written: master, or the pipe to its standard input
  // (non-blocking).
  int keys = -1;
};

// Starts the program argv[0] (looked up on PATH) with arguments argv on a new terminal set up
// as setup says. Returns nothing when that fails, having told why on standard error and set
// status to cp866term's exit status: 127 when the program cannot be run, 2 otherwise.
std::optional<ProgramSession> StartProgram(char** argv, const ProgramSetup& setup, int& status);

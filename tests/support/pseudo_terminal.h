// A process on a pseudo-terminal of its own, as a test drives it: the test types on the master
// side and reads there everything the terminal shows (the screen).
//
// The process is started with forkpty: a new session whose controlling terminal is the new
// one. The screen ends when nothing holds the terminal's other side open any more (Linux then
// reports EIO on the master). Every wait has a deadline, so a hang fails the test instead of
// stopping it. The process is killed (SIGKILL) and reaped when the object goes away, unless
// Reap has reaped it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace testing_support {

class PseudoTerminal {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts child in a new process on a new terminal with settings mode (nullptr: the system's
  // defaults) and rows by columns. child must end its process (exec, or _exit) rather than
  // return. A failure to start is a test failure, and started() is false.
  PseudoTerminal(const termios* mode, unsigned short rows, unsigned short columns,
                 const std::function<void()>& child);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  // Everything read from the terminal so far.
  const std::string& screen() const { return screen_; }
  // Whether the screen has ended.
  bool closed() const { return closed_; }

  // Writes keys to the terminal, as typed; a failed write is a test failure.
  void Type(std::string_view keys);
  // Sets the terminal's window size (the process gets SIGWINCH).
  void Resize(unsigned short rows, unsigned short columns) const;

  // What one wait ended with.
  enum class Event {
    kScreen,   // bytes were added to the screen
    kOther,    // the other descriptor is readable (or hung up)
    kTimeout,  // the deadline passed
    kClosed,   // the screen has ended, and there is no other descriptor to wait for
  };
  // Waits until the screen has bytes or other (when >= 0) is readable, at most until
  // deadline, and reads the screen's bytes. Reports the screen first when both are ready.
  Event Pump(Clock::time_point deadline, int other = -1);

  // Reads until the screen holds text at or after the offset from; false when it does not
  // within limit.
  bool WaitForText(std::string_view text, Clock::duration limit, std::size_t from = 0);
  // Reads until the whole screen equals expected; false as soon as it stops being a start of
  // expected, or when it does not equal it within limit.
  bool WaitForScreen(const std::string& expected, Clock::duration limit);
  // Reads until the screen ends; false when it does not within limit.
  bool WaitForEnd(Clock::duration limit);
  // Whether nothing is added to the screen for time and it does not end meanwhile.
  bool StaysQuiet(Clock::duration time);

  // Waits for the process to end and returns its exit status; -1 when a signal ended it or it
  // did not end within limit (it is then killed).
  int Reap(Clock::duration limit);

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  bool closed_ = false;
  std::string screen_;
};

}  // namespace testing_support

#include "tools/user_terminal.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace user_terminal {
namespace {

termios saved_settings;
bool saved = false;
// Set before the terminal is made raw and cleared after it is restored, so that a signal
// arriving in between restores it once more rather than not at all.
volatile sig_atomic_t maybe_raw = 0;

void Apply(const termios& settings) {
  while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool Save() {
  saved = tcgetattr(STDIN_FILENO, &saved_settings) == 0;
  return saved;
}

const termios* Saved() { return saved ? &saved_settings : nullptr; }

void MakeRaw() {
  if (!saved) return;
  termios raw = saved_settings;
  cfmakeraw(&raw);
  maybe_raw = 1;
  Apply(raw);
}

void Restore() {
  if (maybe_raw == 0) return;
  const int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_settings);
  maybe_raw = 0;
  errno = saved_errno;
}

bool WindowSize(winsize& size) {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &size) == 0) return true;
  }
  return false;
}

}  // namespace user_terminal

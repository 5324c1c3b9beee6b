/*
 * Runs a child on a new terminal and gathers its output in screen_. Pump is the one place that
 * reads the terminal and notes its end; the waits call it in a loop against a deadline fixed at
 * their start, so steady output cannot prolong them. What one wait has read stays in screen_ for
 * the next. Reap and the destructor share reaped_, so that a process already waited for is not
 * signalled again.
 */
#include "tests/support/pseudo_terminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>

namespace testing_support {
namespace {

using std::chrono::milliseconds;

// The time left until deadline in whole milliseconds for poll, rounded up; 0 once it passed.
int MillisecondsLeft(PseudoTerminal::Clock::time_point deadline) {
  // Rounding down would turn the last fraction of a millisecond into 0, and poll would report a
  // timeout too early.
  const auto left = deadline - PseudoTerminal::Clock::now();
  if (left <= PseudoTerminal::Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<milliseconds>(left).count());
}

}  // namespace

PseudoTerminal::PseudoTerminal(const termios* mode, unsigned short rows, unsigned short columns,
                               const std::function<void()>& child) {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  // What the test has buffered must not be written a second time by the child.
  std::fflush(stdout);
  std::cout.flush();
  pid_ = forkpty(&master_, nullptr, mode, &size);
  if (pid_ == 0) {
    child();
    // _exit skips the exit handlers and buffers that the child inherited from the test.
    _exit(127);
  }
  if (pid_ < 0) ADD_FAILURE() << "forkpty: " << std::strerror(errno);
}

PseudoTerminal::~PseudoTerminal() {
  // The test for a positive pid matters: kill with -1 would signal every process the user may
  // signal.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
}

void PseudoTerminal::Type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the keys, and the loop sends the rest. A result of 0 fails
    // too, as it would otherwise repeat for ever.
    ASSERT_GT(n, 0) << "cannot type on the terminal: " << std::strerror(errno);
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PseudoTerminal::Resize(unsigned short rows, unsigned short columns) const {
  winsize size{};
  size.ws_row = rows;
  size.ws_col = columns;
  ioctl(master_, TIOCSWINSZ, &size);
}

PseudoTerminal::Event PseudoTerminal::Pump(Clock::time_point deadline, int other) {
  while (true) {
    if (closed_ && other < 0) return Event::kClosed;
    // A negative descriptor is left out of poll: once the screen has ended only other counts.
    pollfd fds[2] = {{closed_ ? -1 : master_, POLLIN, 0}, {other, POLLIN, 0}};
    const nfds_t count = other >= 0 ? 2 : 1;
    const int ready = poll(fds, count, MillisecondsLeft(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "poll: " << std::strerror(errno);
      return Event::kTimeout;
    }
    if (ready == 0) return Event::kTimeout;
    // Any event counts, not just POLLIN: a hang-up arrives as POLLHUP, and only the read tells
    // whether bytes are left.
    if (!closed_ && fds[0].revents != 0) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        screen_.append(buffer, static_cast<std::size_t>(n));
        return Event::kScreen;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      closed_ = true;  // EIO once nothing holds the other side open, or end of file
    }
    if (other >= 0 && fds[1].revents != 0) return Event::kOther;
  }
}

bool PseudoTerminal::WaitForText(std::string_view text, Clock::duration limit, std::size_t from) {
  const auto deadline = Clock::now() + limit;
  // The search comes before the first read, so text already on the screen counts, and it covers
  // old and new bytes together, so text split between two reads is found.
  while (screen_.find(text, from) == std::string::npos) {
    if (Pump(deadline) != Event::kScreen) return false;
  }
  return true;
}

bool PseudoTerminal::WaitForScreen(const std::string& expected, Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  while (screen_.size() < expected.size()) {
    if (expected.compare(0, screen_.size(), screen_) != 0) return false;
    if (Pump(deadline) != Event::kScreen) return false;
  }
  return screen_ == expected;
}

bool PseudoTerminal::WaitForEnd(Clock::duration limit) {
  const auto deadline = Clock::now() + limit;
  while (!closed_) {
    if (Pump(deadline) == Event::kTimeout) return false;
  }
  return true;
}

bool PseudoTerminal::StaysQuiet(Clock::duration time) {
  const std::size_t before = screen_.size();
  const auto deadline = Clock::now() + time;
  // Reading goes on to the deadline even after bytes have arrived, which takes them off the
  // terminal before the next wait.
  while (!closed_ && Pump(deadline) == Event::kScreen) {
  }
  return screen_.size() == before && !closed_;
}

// Nothing is read from the terminal here, so a child blocked on writing to a full one is killed at
// the limit; read its output first.
int PseudoTerminal::Reap(Clock::duration limit) {
  if (pid_ <= 0 || reaped_) return -1;
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (true) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      reaped_ = true;
      return -1;
    }
    // waitpid has no time limit of its own, hence the short sleeps between attempts.
    std::this_thread::sleep_for(milliseconds(5));
  }
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support

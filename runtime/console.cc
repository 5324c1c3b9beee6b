#include "runtime/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "runtime/ctrl_z.h"
#include "runtime/failure.h"

namespace console {
namespace {

constexpr std::size_t kOutputBufferSize = std::size_t{64} * 1024;
constexpr std::size_t kInputBufferSize = 4096;
using runtime::kCtrlZ;

struct State {
  int input_fd = 0;
  int output_fd = 1;
  bool terminal = false;
  std::string output;
  unsigned char input[kInputBufferSize];
  std::size_t input_next = 0;
  std::size_t input_end = 0;
  bool input_ended = false;
};

// Set up before the program runs, so that no call pays for a first-use check; nothing uses the
// console before main.
State console_state;
State& state() { return console_state; }

// A standard stream may have been left non-blocking by the process that started the program;
// a read or write that would block then waits until the descriptor is ready, as a blocking one
// does. Returns false, with errno set, when even the wait fails.
bool WaitUntilReady(int fd, short events) {
  pollfd ready{fd, events, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Writes all of bytes; returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (WouldBlock(errno) && WaitUntilReady(fd, POLLOUT)) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void Attach(int input_fd, int output_fd, bool terminal) {
  State& s = state();
  s.input_fd = input_fd;
  s.output_fd = output_fd;
  s.terminal = terminal;
  s.output.clear();
  s.output.reserve(kOutputBufferSize);
  s.input_next = s.input_end = 0;
  s.input_ended = false;
}

void AttachStandardStreams() { Attach(STDIN_FILENO, STDOUT_FILENO, IsTerminal(STDOUT_FILENO)); }

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool ErrorIsTerminal() { return IsTerminal(STDERR_FILENO); }

void WriteError(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDERR_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Write(std::string_view bytes) {
  State& s = state();
  if (s.output.size() + bytes.size() > kOutputBufferSize) Flush();
  if (bytes.size() >= kOutputBufferSize) {
    if (int error = WriteAll(s.output_fd, bytes)) {
      runtime::FailSystem(error, runtime::FailSite::kConsoleWrite);
    }
    return;
  }
  s.output.append(bytes);
}

void Write(int32_t value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  Write(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void EndStatement() {
  if (state().terminal) Flush();
}

void EndLine() {
  Write("\r\n");
  EndStatement();
}

void Flush() {
  State& s = state();
  if (s.output.empty()) return;
  int error = WriteAll(s.output_fd, s.output);
  s.output.clear();
  if (error) runtime::FailSystem(error, runtime::FailSite::kConsoleWrite);
}

void WriteLastWords(std::string_view bytes) {
  State& s = state();
  s.output.append(bytes);
  WriteAll(s.output_fd, s.output);
  s.output.clear();
}

uint8_t ReadChar() {
  State& s = state();
  if (s.input_ended) return kCtrlZ;
  if (s.input_next == s.input_end) {
    ssize_t count;
    do {
      count = read(s.input_fd, s.input, sizeof s.input);
    } while (count < 0 &&
             (errno == EINTR || (WouldBlock(errno) && WaitUntilReady(s.input_fd, POLLIN))));
    if (count < 0) runtime::FailSystem(errno, runtime::FailSite::kConsoleRead);
    if (count == 0) {
      s.input_ended = true;
      return kCtrlZ;
    }
    s.input_next = 0;
    s.input_end = static_cast<std::size_t>(count);
  }
  uint8_t c = s.input[s.input_next++];
  if (c == kCtrlZ) s.input_ended = true;
  return c;
}

bool InputEnded() { return state().input_ended; }

}  // namespace console

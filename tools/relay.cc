#include "tools/relay.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "tools/signals.h"
#include "tools/user_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A direction holding this many bytes no longer reads its source.
constexpr std::size_t kBufferLimit = std::size_t{64} * 1024;
// How often the program's terminal is looked at while the end of input waits for canonical
// mode.
constexpr milliseconds kModeRecheck(100);
// How long output may take to be written out before cp866term stops.
constexpr milliseconds kShowBeforeStop(500);

class Loop {
 public:
  Loop(const ProgramSession& session, runtime::CodePageConverter to_utf8, ProgramInput input)
      : master_(session.master),
        keys_(session.keys),
        program_(session.leader),
        to_utf8_(std::move(to_utf8)),
        input_(std::move(input)) {}

  RelayEnd Run();

 private:
  bool Done() const;
  int Timeout() const;
  bool WantKeys() const;
  bool KeysPiped() const { return keys_ != master_; }
  bool ReadsOutput() const { return master_open_ && to_user_.size() < kBufferLimit; }
  void ReadKeys();
  void WriteKeys();
  bool ReadOutput();
  void WriteOutput();
  void SendEndOfInput();
  void OnSignals();
  void CheckProgram();
  void Suspend();
  void ShowPendingOutput();
  void Resume();
  void PassWindowSize() const;
  // The settings of the program's terminal; ones without canonical mode when they cannot be
  // read.
  termios ProgramMode() const;
  // The settings the keys are converted for: a pipe passes every byte as it comes, as a
  // terminal out of canonical mode does.
  termios KeysMode() const { return KeysPiped() ? termios{} : ProgramMode(); }
  void StopInput();
  void CloseKeyPipe();
  void Linger(Clock::duration reading);

  const int master_;
  int keys_;  // master_, or the pipe to the program's standard input (-1 once closed)
  const pid_t program_;
  runtime::CodePageConverter to_utf8_;
  ProgramInput input_;

  bool input_open_ = true;   // standard input may give more keys
  bool end_sent_ = false;    // the end of input is given (or nobody is left to take it)
  bool master_open_ = true;  // the program's terminal may give more output
  bool program_running_ = true;
  bool program_stopped_ = false;
  bool was_stopped_ = false;  // cp866term has been stopped since the loop last polled
  RelayEnd end_;
  std::string to_program_;    // code page 866 keys not yet written
  std::string from_program_;  // output not yet converted
  std::string to_user_;       // UTF-8 output not yet written
  // Once the program has ended: how much longer its terminal is read.
  Clock::duration linger_left_ = kLingerAfterEnd;
};

RelayEnd Loop::Run() {
  const int flags = fcntl(master_, F_GETFL);
  if (flags >= 0) fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  PassWindowSize();
  while (!Done()) {
    pollfd fds[5];
    nfds_t count = 0;
    int keys = -1, terminal = -1, key_pipe = -1, output = -1;
    fds[count++] = {signals::ReportFd(), POLLIN, 0};
    if (WantKeys()) {
      keys = static_cast<int>(count);
      fds[count++] = {STDIN_FILENO, POLLIN, 0};
    }
    short terminal_events = 0;
    if (ReadsOutput()) terminal_events |= POLLIN;
    if (!KeysPiped() && master_open_ && !to_program_.empty()) terminal_events |= POLLOUT;
    if (terminal_events != 0) {
      terminal = static_cast<int>(count);
      fds[count++] = {master_, terminal_events, 0};
    }
    if (KeysPiped() && keys_ >= 0 && !to_program_.empty()) {
      key_pipe = static_cast<int>(count);
      fds[count++] = {keys_, POLLOUT, 0};
    }
    if (!to_user_.empty()) {
      output = static_cast<int>(count);
      fds[count++] = {STDOUT_FILENO, POLLOUT, 0};
    }
    // After the program's end, the time spent here counts against the linger time while the
    // terminal is read; not while only standard output is waited for.
    const bool lingering = !program_running_ && ReadsOutput();
    const Clock::time_point started = Clock::now();
    const int ready = poll(fds, count, Timeout());
    if (ready < 0 && errno != EINTR) {
      end_.failure = std::string("poll: ") + std::strerror(errno);
      break;
    }
    if (ready > 0) {
      if (fds[0].revents != 0) {
        OnSignals();
        // While cp866term was stopped the shell had the terminal and may have read the keys
        // poll saw: ask again rather than read and wait.
        if (std::exchange(was_stopped_, false)) continue;
      }
      if (output >= 0 && fds[output].revents != 0) WriteOutput();
      if (terminal >= 0) {
        const short revents = fds[terminal].revents;
        // POLLHUP: nothing holds the program's side open, so no one reads keys there; the
        // output left is read until EIO.
        if ((revents & (POLLHUP | POLLERR)) != 0 && !KeysPiped()) StopInput();
        if ((revents & POLLOUT) != 0) WriteKeys();
        if ((terminal_events & POLLIN) != 0 && (revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
          ReadOutput();
        }
      }
      if (key_pipe >= 0 && fds[key_pipe].revents != 0) WriteKeys();
      if (keys >= 0 && fds[keys].revents != 0) ReadKeys();
    }
    SendEndOfInput();
    if (lingering) Linger(Clock::now() - started);
  }
  CloseKeyPipe();
  return std::move(end_);
}

bool Loop::Done() const {
  if (!end_.failure.empty()) return true;
  return !program_running_ && !master_open_ && to_user_.empty();
}

int Loop::Timeout() const {
  if (!program_running_ && ReadsOutput()) {
    return static_cast<int>(std::chrono::ceil<milliseconds>(linger_left_).count());
  }
  const bool end_waits = !input_open_ && !end_sent_ && to_program_.empty() && master_open_;
  return end_waits ? static_cast<int>(kModeRecheck.count()) : -1;
}

bool Loop::WantKeys() const {
  return input_open_ && program_running_ && (KeysPiped() || master_open_) &&
         to_program_.size() < kBufferLimit;
}

void Loop::ReadKeys() {
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    input_.Add(std::string_view(buffer, static_cast<std::size_t>(n)), KeysMode(), to_program_);
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  input_open_ = false;  // the end of the input, or an input that failed (a terminal gone)
}

void Loop::WriteKeys() {
  if (to_program_.empty() || keys_ < 0) return;
  const ssize_t n = signals::WriteWithoutSigpipe(keys_, to_program_.data(), to_program_.size());
  if (n > 0) {
    to_program_.erase(0, static_cast<std::size_t>(n));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  StopInput();  // the terminal or the pipe has been closed: no one reads keys any more
}

bool Loop::ReadOutput() {
  char buffer[16384];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n > 0) {
    from_program_.append(buffer, static_cast<std::size_t>(n));
    to_utf8_.Convert(from_program_, to_user_);
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // EIO (or end of file): the program, and whatever it started, have closed the terminal.
  master_open_ = false;
  if (!KeysPiped()) StopInput();
  return false;
}

void Loop::WriteOutput() {
  if (to_user_.empty()) return;  // written out already, before a stop
  const std::size_t size = std::min<std::size_t>(to_user_.size(), PIPE_BUF);
  const ssize_t n = write(STDOUT_FILENO, to_user_.data(), size);
  if (n > 0) {
    to_user_.erase(0, static_cast<std::size_t>(n));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  end_.failure =
      std::string("cannot write to standard output: ") + std::strerror(n < 0 ? errno : EIO);
}

void Loop::SendEndOfInput() {
  if (input_open_ || end_sent_ || !to_program_.empty()) return;
  if (KeysPiped()) {
    CloseKeyPipe();  // the program reads the end of its input
    end_sent_ = true;
  } else if (master_open_) {
    end_sent_ = input_.End(ProgramMode(), to_program_);
  }
}

void Loop::StopInput() {
  input_open_ = false;
  end_sent_ = true;
  to_program_.clear();
  CloseKeyPipe();
}

void Loop::CloseKeyPipe() {
  if (!KeysPiped() || keys_ < 0) return;
  close(keys_);
  keys_ = -1;
}

// After the program's end its terminal is read only for so long: a process the program left
// on it, writing on, would otherwise keep cp866term running.
void Loop::Linger(Clock::duration reading) {
  linger_left_ -= reading;
  if (linger_left_ <= Clock::duration::zero()) master_open_ = false;
}

void Loop::OnSignals() {
  const signals::Reported reported = signals::TakeReported();
  if (reported.child) CheckProgram();
  if (reported.stop) Suspend();
  if (reported.resume) Resume();
  if (reported.resize) PassWindowSize();
}

void Loop::CheckProgram() {
  while (program_running_) {
    int status = 0;
    const pid_t done = waitpid(program_, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (done == 0) return;
    if (done < 0) {
      if (errno == EINTR) continue;
      end_.failure = std::string("cannot wait for the program: ") + std::strerror(errno);
      return;
    }
    if (WIFSTOPPED(status)) {
      program_stopped_ = true;
      Suspend();
    } else if (WIFCONTINUED(status)) {
      program_stopped_ = false;
    } else {
      program_running_ = false;
      end_.wait_status = status;
      StopInput();
    }
  }
}

void Loop::Suspend() {
  ShowPendingOutput();
  user_terminal::Restore();
  signals::StopSelf();
  was_stopped_ = true;
  Resume();
}

// Writes out what the program's terminal holds (such as the echo of the Ctrl-Z that stopped
// it), so that the screen is up to date when the shell takes the terminal back. Waits for
// standard output a moment at most.
void Loop::ShowPendingOutput() {
  while (master_open_ && to_user_.size() < kBufferLimit && ReadOutput()) {
  }
  const auto deadline = Clock::now() + kShowBeforeStop;
  while (!to_user_.empty() && end_.failure.empty()) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    const int ready = poll(&output, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0) WriteOutput();
  }
}

void Loop::Resume() {
  user_terminal::MakeRaw();
  PassWindowSize();
  if (program_stopped_ && program_running_) {
    kill(program_, SIGCONT);  // the session leader continues the program with it
    program_stopped_ = false;
  }
}

void Loop::PassWindowSize() const {
  winsize size{};
  if (master_open_ && user_terminal::WindowSize(size)) ioctl(master_, TIOCSWINSZ, &size);
}

termios Loop::ProgramMode() const {
  termios mode{};
  if (tcgetattr(master_, &mode) != 0) mode = termios{};
  return mode;
}

}  // namespace

RelayEnd Relay(const ProgramSession& session, runtime::CodePageConverter to_utf8,
               ProgramInput input) {
  Loop loop(session, std::move(to_utf8), std::move(input));
  return loop.Run();
}

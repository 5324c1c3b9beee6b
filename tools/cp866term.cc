// cp866term: runs a console program on a pseudo-terminal and translates between code page 866
// (what the program reads and writes) and UTF-8 (what the user's terminal shows and types).
//
//   cp866term PROGRAM [ARG...]
//
// The program gets an ordinary line-mode terminal of the same size; the user's own terminal is
// put into raw mode for as long as the program runs, so every key goes through unchanged except
// for its encoding. Exits with the program's exit status.
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

termios saved_terminal;
bool terminal_saved = false;

void RestoreTerminal() {
  if (terminal_saved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_terminal);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Converts pending bytes with converter and writes the result to fd. Bytes of an incomplete
// multibyte sequence stay pending for the next call; bytes that cannot be converted are
// replaced by '?'.
void Translate(iconv_t converter, std::string& pending, int fd) {
  std::string out(pending.size() * 4 + 16, '\0');
  char* in_ptr = pending.data();
  size_t in_left = pending.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  while (in_left > 0) {
    if (iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == EINVAL) break;  // incomplete sequence: wait for the rest
    if (errno == EILSEQ) {
      *out_ptr++ = '?';
      --out_left;
      ++in_ptr;
      --in_left;
      continue;
    }
    break;
  }
  WriteAll(fd, out.data(), out.size() - out_left);
  pending.erase(0, pending.size() - in_left);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
    return 2;
  }
  iconv_t to_utf8 = iconv_open("UTF-8", "CP866");
  iconv_t to_cp866 = iconv_open("CP866", "UTF-8");
  // iconv_open reports a failure as the descriptor (iconv_t)-1.
  const auto failed = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  if (to_utf8 == failed || to_cp866 == failed) {
    std::fprintf(stderr, "%s: this system cannot convert code page 866\n", argv[0]);
    return 2;
  }

  bool interactive = isatty(STDIN_FILENO);
  termios child_terminal{};
  winsize size{};
  if (interactive) {
    tcgetattr(STDIN_FILENO, &saved_terminal);
    child_terminal = saved_terminal;
    ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  }
  std::fflush(stdout);
  int master;
  pid_t child = forkpty(&master, nullptr, interactive ? &child_terminal : nullptr,
                        interactive ? &size : nullptr);
  if (child < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "%s: cannot run %s: %s\n", argv[0], argv[1], std::strerror(errno));
    _exit(127);
  }

  if (interactive) {
    termios raw = saved_terminal;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    terminal_saved = true;
  }

  std::string from_user, from_program;
  char buffer[4096];
  bool input_open = true;
  while (true) {
    pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, input_open ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) {
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended (Linux reports EIO)
      from_program.append(buffer, static_cast<size_t>(n));
      Translate(to_utf8, from_program, STDOUT_FILENO);
    }
    if (input_open && fds[1].revents) {
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        // The user's input has ended: pass the terminal's end-of-file key on.
        input_open = false;
        WriteAll(master, "\x04", 1);
        continue;
      }
      from_user.append(buffer, static_cast<size_t>(n));
      Translate(to_cp866, from_user, master);
    }
  }
  RestoreTerminal();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

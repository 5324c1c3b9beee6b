// The built cp866term: piped input and output of any size pass whole and the end of the input
// reaches the program; on a terminal (a pseudo-terminal standing for the user's, with
// cp866term as the foreground job of a stand-in shell) keys and output are converted, a
// character code page 866 lacks gives no key, the terminal's settings come back exactly on
// every way out (signals included), stopping and continuing work as a job, and a window resize
// reaches the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/code_page.h"
#include "runtime/cp866.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::chrono_literals;
using runtime::Cp866;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::PseudoTerminal;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;

// Generous: a wait this long means a hang.
constexpr auto kWaitLimit = 15s;

// Both programs are built into the same folder.
std::string Cp866termPath() {
  const std::string& createst = testing_support::CreatestPath();
  return createst.substr(0, createst.rfind('/') + 1) + "cp866term";
}

// What a terminal with output processing (ONLCR) makes of text: every line feed after a CR.
std::string OnScreen(std::string_view text) {
  std::string screen;
  for (char c : text) {
    if (c == '\n') screen += '\r';
    screen += c;
  }
  return screen;
}

// cp866term with standard input and output on pipes; standard error joins standard output.
ProgramRun RunPiped(std::vector<std::string> args, const std::string& input,
                    const std::string& cwd = "") {
  ProgramOptions options;
  options.cwd = cwd;
  options.input = input;
  options.args = std::move(args);
  options.command_prefix = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
  options.timeout_seconds = std::chrono::duration<double>(kWaitLimit).count();
  return testing_support::RunProgram(Cp866termPath(), options);
}

// Two questions; answering 1 and 2 makes Owl dominant.
void WriteSmallData(const TempDir& dir) {
  dir.Write("creastat.txt", "Cat Mood Calm 5\r\nOwl Mood Wild 5\r\n");
  std::string questions;
  auto add = [&questions](const auto&... parts) {
    (questions.append(std::string_view(parts)), ...);
  };
  add("? \"", Cp866("Первый"), "\"\r\n");
  add(": \"", Cp866("Тихо"), "\" Calm 2\r\n");
  add(": \"", Cp866("Громко"), "\" Wild 2\r\n");
  add("? \"Second\"\r\n: \"Calm\" Calm 1\r\n: \"Wild\" Wild 3\r\n");
  dir.Write("creaques.txt", questions);
}

const char kFirstQuestion[] = "Question #1: Первый\r\r\n 1): Тихо\r\r\n 2): Громко\r\r\n";
const char kSecondQuestion[] = "Question #2: Second\r\r\n 1): Calm\r\r\n 2): Wild\r\r\n";

// The end of the input reaches createst wherever it falls: after a line break, after a last
// line without one, or at once; the texts arrive in UTF-8.
TEST(Cp866termPipeTest, TheEndOfTheInputReachesTheProgram) {
  TempDir dir;
  WriteSmallData(dir);
  struct Case {
    std::string input;
    std::string output;
  };
  const std::string both = std::string(kFirstQuestion) + kSecondQuestion;
  const Case cases[] = {
      {"", kFirstQuestion},
      {"1", both},
      {"1\n", both},
      {"1\n\n", both},
      {"12", both + "Результаты обследования:\r\r\n"
                    "Точность идентификации: 400%\r\r\n"
                    "Доминирующий генотип: Owl - 100%\r\r\n"
                    "Вторичный генотип: Cat - 0%\r\r\n"
                    "Рекомендация: лечиться, и только лечиться!\r\r\n"
                    "Press any key...\r\r\n"
                    "Total Cat score: 3\r\r\n"
                    "Total Owl score: 5\r\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    ProgramRun run = RunPiped({testing_support::CreatestPath()}, c.input, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.output);
  }
}

// More than any buffer on the way, through cat: lines, and one line longer than a terminal
// holds (4095 bytes), arrive whole while cat's output is read at the same time.
TEST(Cp866termPipeTest, AnyAmountPassesThroughCatWhole) {
  std::string lines;
  for (int i = 0; lines.size() < std::size_t{155} * 1024; ++i) {
    lines += "line " + std::to_string(i) + " " + std::string(60, static_cast<char>('a' + i % 26));
    lines += '\n';
  }
  std::string long_line;
  for (int i = 0; long_line.size() < 20000; ++i) long_line += std::to_string(i) + ",";
  for (const std::string& input : {lines, long_line}) {
    ProgramRun run = RunPiped({"cat"}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output.size(), OnScreen(input).size());
    EXPECT_TRUE(run.output == OnScreen(input)) << "the output differs from the input";
  }
}

// createst reads 23 keys of 30 KB and ends; the rest is never read, and the verdict and the
// scores still arrive, the same as createst writes them without cp866term.
TEST(Cp866termPipeTest, ManyMoreAnswersThanQuestionsStillGiveTheVerdict) {
  std::string answers;
  while (answers.size() < std::size_t{30} * 1024) answers += "3422233311144122231222\n";
  const std::string data = testing_support::SourceDir() + "/data";
  ProgramOptions direct;
  direct.cwd = data;
  direct.input = answers;
  ProgramRun expected = testing_support::RunProgram(testing_support::CreatestPath(), direct);
  ASSERT_EQ(expected.status, 0);

  ProgramRun run = RunPiped({testing_support::CreatestPath()}, answers, data);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("Результаты обследования:\r\r\n"), std::string::npos);
  EXPECT_EQ(run.output, OnScreen(runtime::Cp866ToUtf8(expected.output)));
}

TEST(Cp866termPipeTest, ExitStatusAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string output;
  };
  const Case cases[] = {
      {{"sh", "-c", "exit 7"}, 7, ""},
      {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM, ""},
      {{},
       2,
       "usage: cp866term PROGRAM [ARG...]\n"
       "Runs PROGRAM on a terminal of its own, showing its code page 866 output as UTF-8\n"
       "and passing the keys typed to it in code page 866.\n"},
      {{"/nonexistent/program"},
       127,
       "cp866term: cannot run /nonexistent/program: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunPiped(c.args, "");
    EXPECT_EQ(run.status, c.status) << c.output;
    EXPECT_EQ(run.output, c.output);
  }
}

// A closed standard input is an input that has ended; a closed standard output is an output
// that fails.
TEST(Cp866termPipeTest, ClosedStandardInputOrOutput) {
  TempDir dir;
  WriteSmallData(dir);
  ProgramOptions options;
  options.cwd = dir.path();
  options.args = {testing_support::CreatestPath()};
  options.timeout_seconds = std::chrono::duration<double>(kWaitLimit).count();
  options.stdin_kind = testing_support::Stream::kClosed;
  ProgramRun run = testing_support::RunProgram(Cp866termPath(), options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kFirstQuestion);

  options.stdin_kind = testing_support::Stream::kNull;
  options.stdout_kind = testing_support::Stream::kClosed;
  run = testing_support::RunProgram(Cp866termPath(), options);
  EXPECT_EQ(run.status, 2);
}

// A reader that quits ends cp866term by SIGPIPE, as it ends any program in a pipeline.
TEST(Cp866termPipeTest, AReaderThatQuitsEndsItBySigpipe) {
  ProgramOptions options;
  options.args = {"yes"};
  options.output_limit = 0;
  options.timeout_seconds = std::chrono::duration<double>(kWaitLimit).count();
  ProgramRun run = testing_support::RunProgram(Cp866termPath(), options);
  EXPECT_EQ(run.signal, SIGPIPE);
}

// How the stand-in shell saw cp866term change.
struct JobEvent {
  enum Kind { kTimeout, kStopped, kContinued, kExited, kKilled } kind = kTimeout;
  int value = 0;  // the stop signal, the exit status or the signal that killed it
};

std::string Describe(const JobEvent& event) {
  const char* kinds[] = {"no event in time", "stopped by", "continued", "exited with", "killed by"};
  return std::string(kinds[event.kind]) + " " + std::to_string(event.value);
}

bool IsRaw(const termios& mode) { return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0; }

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

std::string Show(const termios& mode) {
  char text[96];
  std::snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o", mode.c_iflag,
                mode.c_oflag, mode.c_cflag, mode.c_lflag);
  return text;
}

// A pipe whose ends are closed when it goes away.
struct Pipe {
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    Close(read_end);
    Close(write_end);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  static void Close(int& end) {
    if (end >= 0) close(end);
    end = -1;
  }

  int read_end = -1;
  int write_end = -1;
};

// The command line of cp866term running args.
std::vector<std::string> Cp866termCommand(const std::vector<std::string>& args) {
  std::vector<std::string> command = {Cp866termPath()};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// cp866term on a pseudo-terminal that stands for the user's, with the system's default
// settings: the test types on its master side and reads the screen there. A stand-in shell
// (the session leader) starts cp866term as its foreground job in a process group of its own,
// as a job-control shell does, and reports every stop, continue and end of it.
class Session {
 public:
  explicit Session(const std::vector<std::string>& args)
      : command_(Cp866termCommand(args)), argv_(Argv(command_)), terminal_(nullptr, 25, 80, [this] {
          Pipe::Close(events_.read_end);
          Pipe::Close(go_.write_end);
          RunShell(argv_.data(), events_.write_end, go_.read_end);
        }) {
    Pipe::Close(events_.write_end);
    Pipe::Close(go_.read_end);
    if (!terminal_.started()) return;
    if (tcgetattr(terminal_.master(), &before_) != 0) {
      ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
    }
    [[maybe_unused]] ssize_t written = write(go_.write_end, "g", 1);
    Pipe::Close(go_.write_end);
    if (!ReadEvent(&job_, Clock::now() + kWaitLimit)) ADD_FAILURE() << "the shell did not start";
  }

  ~Session() {
    if (job_ > 0) kill(job_, SIGKILL);
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool started() const { return job_ > 0; }
  const std::string& screen() const { return terminal_.screen(); }
  // The user's terminal's settings before cp866term started, and now.
  const termios& before() const { return before_; }
  termios Settings() const {
    termios mode{};
    tcgetattr(terminal_.master(), &mode);
    return mode;
  }
  void SetSettings(const termios& mode) const { tcsetattr(terminal_.master(), TCSANOW, &mode); }

  void Type(std::string_view keys) { terminal_.Type(keys); }
  void Signal(int signal_number) const { kill(job_, signal_number); }
  void Resize(unsigned short rows, unsigned short columns) const {
    terminal_.Resize(rows, columns);
  }

  // Reads the screen until it shows text; false when it does not within the wait limit.
  bool WaitForScreen(std::string_view text) { return terminal_.WaitForText(text, kWaitLimit); }

  // Reads the screen until the terminal is in raw mode (or out of it), within the wait limit.
  bool WaitForRaw(bool raw) {
    const auto deadline = Clock::now() + kWaitLimit;
    while (IsRaw(Settings()) != raw) {
      terminal_.Pump(std::min(deadline, Clock::now() + 10ms));
      if (Clock::now() > deadline) return false;
    }
    return true;
  }

  // The next change of the job, reading the screen meanwhile.
  JobEvent NextEvent() {
    int status = 0;
    if (!ReadEvent(&status, Clock::now() + kWaitLimit)) return {};
    if (WIFSTOPPED(status)) return {JobEvent::kStopped, WSTOPSIG(status)};
    if (WIFCONTINUED(status)) return {JobEvent::kContinued, 0};
    if (WIFEXITED(status)) return {JobEvent::kExited, WEXITSTATUS(status)};
    return {JobEvent::kKilled, WTERMSIG(status)};
  }

 private:
  static std::vector<char*> Argv(std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
  }

  // The stand-in shell, in the session leader on the new terminal.
  [[noreturn]] static void RunShell(char** argv, int events, int go) {
    char byte;
    if (read(go, &byte, 1) != 1) _exit(126);
    const pid_t job = fork();
    if (job == 0) {
      // As a shell starts a job: its own foreground group, every signal at its default.
      setpgid(0, 0);
      sigset_t signals;
      sigfillset(&signals);
      sigprocmask(SIG_SETMASK, &signals, nullptr);
      tcsetpgrp(STDIN_FILENO, getpid());
      for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        signal(signal_number, SIG_DFL);
      }
      sigemptyset(&signals);
      sigprocmask(SIG_SETMASK, &signals, nullptr);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      execv(argv[0], argv);
      _exit(127);
    }
    setpgid(job, job);
    int report = job;
    [[maybe_unused]] ssize_t written = write(events, &report, sizeof report);
    while (true) {
      int status = 0;
      if (waitpid(job, &status, WUNTRACED | WCONTINUED) < 0) {
        if (errno == EINTR) continue;
        _exit(1);
      }
      written = write(events, &status, sizeof status);
      if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
  }

  // Reads the shell's next report, reading the screen meanwhile; false on timeout or once the
  // shell has gone.
  bool ReadEvent(int* value, Clock::time_point deadline) {
    while (true) {
      const PseudoTerminal::Event event = terminal_.Pump(deadline, events_.read_end);
      if (event == PseudoTerminal::Event::kTimeout) return false;
      if (event != PseudoTerminal::Event::kOther) continue;
      return read(events_.read_end, value, sizeof *value) == static_cast<ssize_t>(sizeof *value);
    }
  }

  Pipe events_;  // the shell's reports: cp866term's process id, then each waitpid status
  Pipe go_;      // the shell starts cp866term once the test has read the terminal's settings
  std::vector<std::string> command_;
  std::vector<char*> argv_;
  PseudoTerminal terminal_;
  pid_t job_ = -1;  // cp866term
  termios before_{};
};

#define EXPECT_SETTINGS_AS_BEFORE(session)                            \
  EXPECT_TRUE(SameSettings((session).Settings(), (session).before())) \
      << "now " << Show((session).Settings()) << "\nbefore " << Show((session).before())

// Keys typed in UTF-8 arrive in code page 866, and a character it lacks gives no key at all
// ('€' once became three '?', the key of the fifteenth answer); output in code page 866 shows
// in UTF-8. od shows the bytes the program got.
TEST(Cp866termTerminalTest, KeysAndOutputAreConvertedAndMissingCharactersDropped) {
  Session session({"sh", "-c", "printf '\\200\\361\\304\\n'; od -An -tx1 -v"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.WaitForScreen("Аё─\r\n")) << session.screen();
  ASSERT_TRUE(session.WaitForRaw(true));
  session.Type("ё€Ж?\r");
  session.Type("\x04");
  JobEvent end = session.NextEvent();
  EXPECT_EQ(end.kind, JobEvent::kExited) << Describe(end);
  EXPECT_EQ(end.value, 0);
  EXPECT_NE(session.screen().find("ёЖ?\r\n"), std::string::npos) << session.screen();
  EXPECT_NE(session.screen().find(" f1 86 3f 0a\r\n"), std::string::npos) << session.screen();
  EXPECT_SETTINGS_AS_BEFORE(session);
}

// Ctrl-C typed goes to the program, whose status cp866term passes on; the terminal is raw
// while it runs and as before afterwards.
TEST(Cp866termTerminalTest, CtrlCReachesTheProgram) {
  Session session({"cat"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.WaitForRaw(true));
  session.Type("abc\r");
  ASSERT_TRUE(session.WaitForScreen("abc\r\nabc\r\n")) << session.screen();
  session.Type("\x03");
  JobEvent end = session.NextEvent();
  EXPECT_EQ(end.kind, JobEvent::kExited) << Describe(end);
  EXPECT_EQ(end.value, 128 + SIGINT);
  EXPECT_SETTINGS_AS_BEFORE(session);
}

// A signal that ends cp866term leaves the terminal exactly as before, and the status tells
// the signal.
TEST(Cp866termTerminalTest, EndingSignalsRestoreTheTerminal) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    Session session({"cat"});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForRaw(true));
    session.Signal(signal_number);
    JobEvent end = session.NextEvent();
    EXPECT_EQ(end.kind, JobEvent::kKilled) << Describe(end);
    EXPECT_EQ(end.value, signal_number);
    EXPECT_SETTINGS_AS_BEFORE(session);
  }
}

// SIGTSTP stops cp866term with the terminal as before; the shell may set its own settings
// meanwhile, and SIGCONT (fg) takes raw mode again, with the program still reading.
TEST(Cp866termTerminalTest, StoppedAndContinuedItTakesRawModeAgain) {
  Session session({"cat"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.WaitForRaw(true));
  session.Signal(SIGTSTP);
  JobEvent stop = session.NextEvent();
  ASSERT_EQ(stop.kind, JobEvent::kStopped) << Describe(stop);
  EXPECT_SETTINGS_AS_BEFORE(session);
  session.SetSettings(session.before());
  session.Signal(SIGCONT);
  JobEvent resume = session.NextEvent();
  EXPECT_EQ(resume.kind, JobEvent::kContinued) << Describe(resume);
  ASSERT_TRUE(session.WaitForRaw(true));
  session.Type("def\r");
  EXPECT_TRUE(session.WaitForScreen("def\r\ndef\r\n")) << session.screen();
  session.Type("\x04");
  JobEvent end = session.NextEvent();
  EXPECT_EQ(end.kind, JobEvent::kExited) << Describe(end);
  EXPECT_EQ(end.value, 0);
  EXPECT_SETTINGS_AS_BEFORE(session);
}

// Ctrl-Z typed stops the program; cp866term then gives the terminal back and stops too, so the
// shell sees the job stopped, and on SIGCONT both go on.
TEST(Cp866termTerminalTest, TheProgramStoppingStopsTheJob) {
  Session session({"cat"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.WaitForRaw(true));
  session.Type("\x1a");
  JobEvent stop = session.NextEvent();
  ASSERT_EQ(stop.kind, JobEvent::kStopped) << Describe(stop);
  EXPECT_EQ(stop.value, SIGTSTP);
  EXPECT_SETTINGS_AS_BEFORE(session);
  // The program's terminal echoed the Ctrl-Z; it is on screen before the shell takes over.
  EXPECT_TRUE(session.WaitForScreen("^Z")) << session.screen();
  session.Signal(SIGCONT);
  JobEvent resume = session.NextEvent();
  EXPECT_EQ(resume.kind, JobEvent::kContinued) << Describe(resume);
  ASSERT_TRUE(session.WaitForRaw(true));
  // The terminal echoes the line; the second copy comes from cat, running again.
  session.Type("xyz\r");
  EXPECT_TRUE(session.WaitForScreen("xyz\r\nxyz\r\n")) << session.screen();
  session.Type("\x04");
  JobEvent end = session.NextEvent();
  EXPECT_EQ(end.kind, JobEvent::kExited) << Describe(end);
  EXPECT_EQ(end.value, 0);
}

// The program's terminal starts with the user's window size and follows every resize.
TEST(Cp866termTerminalTest, AWindowResizeReachesTheProgram) {
  Session session(
      {"sh", "-c", "trap 'stty size; exit 0' WINCH; stty size; while :; do sleep 0.05; done"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.WaitForScreen("25 80\r\n")) << session.screen();
  session.Resize(40, 100);
  EXPECT_TRUE(session.WaitForScreen("40 100\r\n")) << session.screen();
  JobEvent end = session.NextEvent();
  EXPECT_EQ(end.kind, JobEvent::kExited) << Describe(end);
  EXPECT_EQ(end.value, 0);
}

}  // namespace

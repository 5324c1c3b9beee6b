// The built cp866term: piped keys reach the program byte for byte and their end is the end of
// its input, output to a pipe is the program's own converted, any amount passes whole, and
// neither a process left on the program's terminal nor a late reader makes it end wrongly; on
// a terminal (a pseudo-terminal standing for the user's, with cp866term as the foreground job
// of a stand-in shell) keys and output are converted, a character code page 866 lacks gives no
// key, the terminal's settings come back exactly on every way out (signals included), stopping
// and continuing work as a job, and the window size reaches the program.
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
#include <cstdlib>
#include <cstring>
#include <random>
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

// With standard output not a terminal, the program's CR LF arrives as written.
const char kFirstQuestion[] = "Question #1: Первый\r\n 1): Тихо\r\n 2): Громко\r\n";
const char kSecondQuestion[] = "Question #2: Second\r\n 1): Calm\r\n 2): Wild\r\n";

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
      {"12", both + "Результаты обследования:\r\n"
                    "Точность идентификации: 400%\r\n"
                    "Доминирующий генотип: Owl - 100%\r\n"
                    "Вторичный генотип: Cat - 0%\r\n"
                    "Рекомендация: лечиться, и только лечиться!\r\n"
                    "Press any key...\r\n"
                    "Total Cat score: 3\r\n"
                    "Total Owl score: 5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    ProgramRun run = RunPiped({testing_support::CreatestPath()}, c.input, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.output);
  }
}

// More than any buffer on the way, through cat: lines, and one line longer than a terminal
// holds (4095 bytes), arrive whole and unchanged while cat's output is read at the same time.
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
    EXPECT_EQ(run.output.size(), input.size());
    EXPECT_TRUE(run.output == input) << "the output differs from the input";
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
  EXPECT_NE(run.output.find("Результаты обследования:\r\n"), std::string::npos);
  EXPECT_EQ(run.output, runtime::Cp866ToUtf8(expected.output));
}

// Piped keys are bytes, not typing: none edits the line, sends a signal, stops the output or
// ends the input early, and no line end is mapped; cat gives back exactly what it got.
TEST(Cp866termPipeTest, PipedKeysReachTheProgramAsTheyAre) {
  std::string every_ascii_byte;
  for (int byte = 0; byte < 128; ++byte) every_ascii_byte += static_cast<char>(byte);
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"line editing",
       "ab\x7F"
       "c\x15"
       "de\x17"
       "f\x16\x01"
       "g\rh\n"},
      {"signal keys",
       "1\x03"
       "2\x1C"
       "3\x1A"
       "4\n"},
      {"flow control",
       "\x13"
       "stopped?\x11"
       "\n"},
      {"the end-of-file key inside",
       "one\x04two\n\x04"
       "three"},
      {"every ASCII byte and Cyrillic", every_ascii_byte + "Ёлка ё"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = RunPiped({"cat"}, c.keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.keys);
  }
}

// The keys of an answer sheet, typed in UTF-8 for cp866term and in code page 866 for createst.
struct Sheet {
  std::string utf8;
  std::string cp866;
};

// Sheets of every kind: ones that reach the verdict, end by escape or Ctrl-Z (which createst
// takes for the end of its input), run out of keys before or at the pause, and random ones
// over the keys that a terminal would act on.
std::vector<Sheet> AnswerSheets() {
  std::vector<Sheet> sheets;
  auto ascii = [&sheets](const std::string& keys) { sheets.push_back({keys, keys}); };
  ascii("");
  ascii("3422233311144122231222\n");
  ascii("3422233311144122231222");
  ascii("342223331114412223122");
  ascii(
      "3422\x1b"
      "233311144122231222\n");
  ascii(
      "34222333\x1a"
      "11144122231222\n");
  ascii("3422233311144122231222\x1a");
  ascii(
      "3\r4\r2\r2\x7f"
      "2\x15"
      "2333\x03"
      "111\x1c"
      "44\x13"
      "122\x04"
      "231222\r\n");
  sheets.push_back({"ё3422233311144122231222Ж",
                    "\xF1"
                    "3422233311144122231222\x86"});
  // Mostly answers, with every key that a terminal edits, signals or ends the input with.
  const std::string keys = "1234567:;0 \n\r\x03\x04\x11\x13\x15\x16\x17\x1a\x1b\x1c\x7f";
  std::mt19937 random(20);
  for (int i = 0; i < 60; ++i) {
    std::string sheet;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 40)(random);
    for (std::size_t k = 0; k < length; ++k) {
      const bool answer = std::uniform_int_distribution<int>(0, 3)(random) != 0;
      const std::size_t pick =
          std::uniform_int_distribution<std::size_t>(0, answer ? 4 : keys.size() - 1)(random);
      sheet += keys[pick];
    }
    ascii(sheet);
  }
  return sheets;
}

// With keys piped in, the transcript is createst's own output converted, byte for byte, with
// the same exit status, however the sheet ends.
TEST(Cp866termPipeTest, TheTranscriptIsTheProgramsOutputConverted) {
  const std::string data = testing_support::SourceDir() + "/data";
  int verdicts = 0;
  for (const Sheet& sheet : AnswerSheets()) {
    SCOPED_TRACE(testing::PrintToString(sheet.utf8));
    ProgramOptions direct;
    direct.cwd = data;
    direct.input = sheet.cp866;
    ProgramRun expected = testing_support::RunProgram(testing_support::CreatestPath(), direct);
    ASSERT_EQ(expected.status, 0);
    ProgramRun run = RunPiped({testing_support::CreatestPath()}, sheet.utf8, data);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, runtime::Cp866ToUtf8(expected.output));
    if (expected.output.find("Press any key...") != std::string::npos) ++verdicts;
  }
  EXPECT_GE(verdicts, 5) << "too few sheets reached the verdict";
}

// After the program's end its terminal is read until nothing holds it open, or for a short
// while when a process the program left behind does (and ignores the hang-up): whether that
// process keeps quiet or keeps writing, cp866term ends with the program's status, and what
// the program wrote has arrived.
TEST(Cp866termPipeTest, AProcessLeftOnTheTerminalDoesNotKeepItRunning) {
  struct Case {
    const char* name;
    const char* left_behind;
  };
  const Case cases[] = {
      {"quiet", "sleep 60"},
      {"writing", "while echo tick; do :; done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string script =
        std::string("trap '' HUP; (") + c.left_behind + ") & echo $! > left; echo started; exit 3";
    ProgramRun run = RunPiped({"sh", "-c", script}, "", dir.path());
    const std::string left = testing_support::ReadFile(dir.File("left"));
    if (const int pid = std::atoi(left.c_str()); pid > 0) kill(pid, SIGKILL);
    EXPECT_EQ(run.status, 3) << "killed by " << run.signal;
    EXPECT_NE(run.output.find("started\n"), std::string::npos);
  }
}

// Output still on its way when the program ends is all passed on, to a reader that starts
// reading only later. The program writes enough to fill the reader's pipe (64 KiB) and
// cp866term's own buffer (64 KiB), so that cp866term stops reading its terminal; then, after a
// pause, one more line, which waits in its terminal when the program ends.
TEST(Cp866termPipeTest, OutputQueuedWhenTheProgramEndsReachesALateReader) {
  TempDir dir;
  std::string lines;
  for (int i = 0; lines.size() < std::size_t{132} * 1024; ++i) {
    lines += "line " + std::to_string(i) + " " + std::string(50, static_cast<char>('a' + i % 26));
    lines += '\n';
  }
  const std::string file = dir.Write("lines", lines);
  ProgramOptions options;
  options.args = {"sh", "-c", "cat \"$0\"; sleep 0.3; echo last", file};
  options.pipe_delay_ms = 1000;
  options.timeout_seconds = std::chrono::duration<double>(kWaitLimit).count();
  ProgramRun run = testing_support::RunProgram(Cp866termPath(), options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.size(), lines.size() + 5);
  EXPECT_TRUE(run.output == lines + "last\n") << "the output differs from the program's";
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

  // Reads the screen until it shows text at or after the offset from; false when it does not
  // within the wait limit.
  bool WaitForScreen(std::string_view text, std::size_t from = 0) {
    return terminal_.WaitForText(text, kWaitLimit, from);
  }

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
// shell sees the job stopped, and on SIGCONT both go on; the second time as the first.
TEST(Cp866termTerminalTest, TheProgramStoppingStopsTheJob) {
  Session session({"cat"});
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.WaitForRaw(true));
  for (const std::string line : {"first", "second"}) {
    SCOPED_TRACE(line + " stop");
    const std::size_t seen = session.screen().size();
    session.Type("\x1a");
    JobEvent stop = session.NextEvent();
    ASSERT_EQ(stop.kind, JobEvent::kStopped) << Describe(stop);
    EXPECT_EQ(stop.value, SIGTSTP);
    EXPECT_SETTINGS_AS_BEFORE(session);
    // The program's terminal echoed the Ctrl-Z; it is on screen before the shell takes over.
    EXPECT_TRUE(session.WaitForScreen("^Z", seen)) << session.screen();
    session.Signal(SIGCONT);
    JobEvent resume = session.NextEvent();
    EXPECT_EQ(resume.kind, JobEvent::kContinued) << Describe(resume);
    ASSERT_TRUE(session.WaitForRaw(true));
    // The terminal echoes the line; the second copy comes from cat, running again.
    session.Type(line + "\r");
    EXPECT_TRUE(session.WaitForScreen(line + "\r\n" + line + "\r\n", seen)) << session.screen();
  }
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

// With standard input not a terminal, the program's terminal still gets the window size of
// the user's terminal on standard output.
TEST(Cp866termTerminalTest, WithOnlyStandardOutputATerminalItsWindowSizeIsPassed) {
  const std::vector<std::string> command = Cp866termCommand({"sh", "-c", "stty -F /dev/tty size"});
  PseudoTerminal terminal(nullptr, 33, 77, [&command] {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
  });
  ASSERT_TRUE(terminal.started());
  EXPECT_TRUE(terminal.WaitForEnd(kWaitLimit));
  EXPECT_EQ(terminal.screen(), "33 77\r\r\n");
  EXPECT_EQ(terminal.Reap(kWaitLimit), 0);
}

}  // namespace

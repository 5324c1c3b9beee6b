// The program on a real terminal (a pseudo-terminal in line mode): every question and its
// option lines are on screen before the program waits for a key, the line break of the last
// answer lets the pause return at once, and escape or end of input (Ctrl-D on an empty line)
// end the run. Also: with standard output on a pipe, output larger than the console buffer
// still arrives whole at exit.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/cp866.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::chrono_literals;
using runtime::Cp866;

constexpr auto kWaitLimit = 10s;

// Joins the parts (plain or code page 866 texts) into one line ending with CR LF.
template <typename... Parts>
std::string Line(const Parts&... parts) {
  std::string line;
  (line.append(std::string_view(parts)), ...);
  return line + "\r\n";
}

// Joins the parts into one text.
template <typename... Parts>
std::string Join(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

// Shows bytes readably in failure messages.
std::string Show(const std::string& bytes) {
  std::string shown;
  char hex[8];
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
      if (c == '\n') shown += '\n';
    }
  }
  return shown;
}

// Line mode without echo, so the screen holds only what the program writes; no output
// processing, so the program's CR LF arrives as written.
termios LineModeWithoutEcho() {
  termios mode{};
  mode.c_iflag = 0;
  mode.c_oflag = 0;
  mode.c_cflag = CS8 | CREAD | CLOCAL;
  mode.c_lflag = ICANON;
  for (cc_t& c : mode.c_cc) c = _POSIX_VDISABLE;
  mode.c_cc[VEOF] = 4;  // Ctrl-D
  mode.c_cc[VERASE] = 0x7F;
  mode.c_cc[VKILL] = 0x15;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  cfsetispeed(&mode, B38400);
  cfsetospeed(&mode, B38400);
  return mode;
}

// createst in dir on a terminal of 25 by 80 in line mode; the test types and reads the screen.
class TerminalRun : public testing_support::PseudoTerminal {
 public:
  explicit TerminalRun(const std::string& dir)
      : PseudoTerminal(&kMode, 25, 80, [&dir] {
          const std::string& program = testing_support::CreatestPath();
          if (chdir(dir.c_str()) != 0) _exit(126);
          execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }) {}

 private:
  static inline const termios kMode = LineModeWithoutEcho();
};

// Three questions; the second has no options. Answering 2 and 1 gives Wild 3 and Calm 3:
// Cat 6, Owl 10, Fox 6.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("creastat.txt",
               "Cat Mood Calm 5\r\nCat Mood Wild 1\r\n"
               "Owl Mood Calm 3\r\nOwl Mood Wild 3\r\n"
               "Fox Mood Calm 1\r\nFox Mood Wild 5\r\n");
    std::string questions;
    questions += Join("? \"", Cp866("Первый"), "\"\r\n");
    questions += Join("  : \"", Cp866("Тихоня"), "\" Calm 2\r\n");
    questions += Join("  : \"", Cp866("Буян"), "\" Wild 3\r\n");
    questions += Join("? \"", Cp866("Пауза"), "\"\r\n");
    questions += Join("? \"", Cp866("Третий"), "\"\r\n");
    questions += Join("  : \"", Cp866("Да"), "\" Calm 3\r\n");
    questions += Join("  : \"", Cp866("Нет"), "\" Wild 1\r\n");
    questions += Join("  : \"", Cp866("Может быть"), "\" Calm 1\r\n");
    dir_.Write("creaques.txt", questions);
  }

  static std::string FirstQuestion() {
    return Line("Question #1: ", Cp866("Первый")) + Line(" 1): ", Cp866("Тихоня")) +
           Line(" 2): ", Cp866("Буян"));
  }
  // The second question lists nothing, so the third follows without a key.
  static std::string SecondAndThirdQuestions() {
    return Line("Question #2: ", Cp866("Пауза")) + Line("Question #3: ", Cp866("Третий")) +
           Line(" 1): ", Cp866("Да")) + Line(" 2): ", Cp866("Нет")) +
           Line(" 3): ", Cp866("Может быть"));
  }
  // Answering 2 and 1 makes Owl dominant; the screen up to the pause.
  static std::string VerdictScreen() {
    return Line(Cp866("Результаты обследования:")) +
           Line(Cp866("Точность идентификации: "), "400%") +
           Line(Cp866("Доминирующий генотип: "), "Owl - 100%") +
           Line(Cp866("Вторичный генотип: "), "Cat - 0%") +
           Line(Cp866("Рекомендация: лечиться, и только лечиться!")) + Line("Press any key...");
  }
  static std::string Totals() {
    return Line("Total Cat score: 6") + Line("Total Owl score: 10") + Line("Total Fox score: 6");
  }

  testing_support::TempDir dir_;
};

TEST_F(TerminalTest, EveryPromptIsOnScreenBeforeTheKeyAndThePauseTakesTheLineBreak) {
  TerminalRun run(dir_.path());
  ASSERT_TRUE(run.started());
  std::string expected = FirstQuestion();
  ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
  run.Type("2\n");
  expected += SecondAndThirdQuestions();
  ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
  // The line break of the last answer is still unread: the pause takes it and the totals
  // follow without another key.
  run.Type("1\n");
  expected += VerdictScreen() + Totals();
  EXPECT_TRUE(run.WaitForEnd(kWaitLimit)) << "the program did not end; screen:\n"
                                          << Show(run.screen());
  EXPECT_EQ(run.screen(), expected) << Show(run.screen());
  EXPECT_EQ(run.Reap(kWaitLimit), 0);
}

// The last answer typed with Ctrl-D instead of Enter hands the program the key alone: nothing
// is left unread, so the pause after the verdict waits for one more key before the totals.
TEST_F(TerminalTest, WithNothingLeftUnreadThePauseWaitsForOneMoreKey) {
  TerminalRun run(dir_.path());
  ASSERT_TRUE(run.started());
  std::string expected = FirstQuestion();
  ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
  run.Type("2\n");
  expected += SecondAndThirdQuestions();
  ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
  run.Type("1\x04");
  expected += VerdictScreen();
  ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
  EXPECT_TRUE(run.StaysQuiet(300ms)) << "the totals did not wait for a key:\n"
                                     << Show(run.screen());
  run.Type("x\x04");
  expected += Totals();
  EXPECT_TRUE(run.WaitForEnd(kWaitLimit)) << "the program did not end; screen:\n"
                                          << Show(run.screen());
  EXPECT_EQ(run.screen(), expected) << Show(run.screen());
  EXPECT_EQ(run.Reap(kWaitLimit), 0);
}

// Escape, or Ctrl-D on an empty line, while the third question waits for its key: what is
// on screen stays, nothing follows, status 0. The line break after the first answer is read
// and ignored first.
TEST_F(TerminalTest, EscapeOrEndOfInputEndsTheRunQuietly) {
  for (std::string_view ending : {std::string_view("\x1b\n"), std::string_view("\x04")}) {
    SCOPED_TRACE(ending[0] == '\x1b' ? "escape" : "Ctrl-D");
    TerminalRun run(dir_.path());
    ASSERT_TRUE(run.started());
    std::string expected = FirstQuestion();
    ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
    run.Type("1\n");
    expected += SecondAndThirdQuestions();
    ASSERT_TRUE(run.WaitForScreen(expected, kWaitLimit)) << Show(run.screen());
    run.Type(ending);
    EXPECT_TRUE(run.WaitForEnd(kWaitLimit)) << "the program did not end; screen:\n"
                                            << Show(run.screen());
    EXPECT_EQ(run.screen(), expected) << Show(run.screen());
    EXPECT_EQ(run.Reap(kWaitLimit), 0);
  }
}

// On a pipe, output is buffered; a run writing well over the 64 KiB buffer still delivers
// every byte, in order, by the time it exits.
TEST(PipeOutputTest, OutputLargerThanTheBufferArrivesWhole) {
  testing_support::TempDir dir;
  dir.Write("creastat.txt", "Cat Mood Calm 1\n");
  std::string questions, input, expected;
  const int kQuestions = 120;
  for (int q = 1; q <= kQuestions; ++q) {
    std::string text = "Question text " + std::to_string(q) + " " +
                       std::string(240, static_cast<char>('a' + q % 26));
    questions += "? \"" + text + "\"\n";
    expected += Line("Question #" + std::to_string(q) + ": " + text);
    for (int o = 1; o <= 3; ++o) {
      std::string option = "Option " + std::to_string(q) + "." + std::to_string(o) + " " +
                           std::string(140, static_cast<char>('A' + (q + o) % 26));
      questions += ": \"" + option + "\"\n";
      expected += Line(" " + std::to_string(o) + "): " + option);
    }
    input += static_cast<char>('1' + q % 3);
  }
  dir.Write("creaques.txt", questions);
  expected += Line(Cp866("Результаты обследования:")) +
              Line(Cp866("Наука совершенно затрудняется... ?:(")) +
              Line(Cp866("Рекомендация: лечиться, и только лечиться!")) + Line("Press any key...") +
              Line("Total Cat score: 0");
  ASSERT_GT(expected.size(), 64u * 1024u);

  testing_support::ProgramOptions options;
  options.cwd = dir.path();
  options.input = input;
  testing_support::ProgramRun run =
      testing_support::RunProgram(testing_support::CreatestPath(), options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.size(), expected.size());
  EXPECT_TRUE(run.output == expected) << "the output differs from the questions written";
}

}  // namespace

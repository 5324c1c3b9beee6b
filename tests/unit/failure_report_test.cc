// Wrap-around arithmetic, failure reports, the system error table and the program frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <set>
#include <string>

#include "runtime/console.h"
#include "runtime/failure.h"
#include "runtime/io_error.h"
#include "runtime/program.h"
#include "runtime/wrap32.h"

namespace {

using runtime::FailSite;
using runtime::RunFailure;

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;

// These run under UndefinedBehaviorSanitizer too: any signed overflow fails the build's tests.
TEST(Wrap32Test, WrapsAroundLikeTwosComplement) {
  struct Case {
    char op;
    int32_t a, b, result;
  };
  // Expected values are the exact result reduced modulo 2^32 into the int32_t range. 500000000 * 5
  // is 2500000000, and minus 4294967296 gives -1794967296. The pair 429496729 and 429496730
  // straddles the limit: times 5 they give 2147483645, which still fits, and 2147483650, which
  // comes out as -2147483646. Only kMin / -1 overflows in division, since 2147483648 has no
  // int32_t form.
  const Case cases[] = {
      {'+', kMax, 1, kMin},
      {'+', kMin, -1, kMax},
      {'+', kMax, kMax, -2},
      {'+', -2147483643, -2147483643, 10},
      {'-', kMin, 1, kMax},
      {'-', 5, kMin, -2147483643},
      {'-', 0, kMin, kMin},
      {'*', 500000000, 5, -1794967296},
      {'*', 429496729, 5, 2147483645},
      {'*', 429496730, 5, -2147483646},
      {'*', kMin, 5, kMin},
      {'*', kMin, -1, kMin},
      {'*', kMax, 100, -100},
      {'*', -1, 5, -5},
      {'/', 7, 2, 3},
      {'/', -7, 2, -3},  // toward zero, not down
      {'/', 7, -2, -3},
      {'/', -7, -2, 3},
      {'/', -5, 3, -1},
      {'/', kMin, -1, kMin},
      {'/', 7, -1, -7},
      {'/', kMax, -1, -kMax},
      {'/', kMin, 1, kMin},
      {'/', -1794967296, 500000000, -3},
  };
  for (const Case& c : cases) {
    // An operator without a case below would leave this 0, so a new one needs its own case.
    int32_t result = 0;
    switch (c.op) {
      case '+':
        result = runtime::Add32(c.a, c.b);
        break;
      case '-':
        result = runtime::Sub32(c.a, c.b);
        break;
      case '*':
        result = runtime::Mul32(c.a, c.b);
        break;
      case '/':
        result = runtime::Div32(c.a, c.b);
        break;
    }
    EXPECT_EQ(result, c.result) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

TEST(Wrap32Test, AbsoluteValueOfTheMostNegativeStaysNegative) {
  // The magnitude 2147483648 is one more than kMax, so negating kMin yields kMin again; the next
  // value up is the first whose magnitude fits.
  EXPECT_EQ(runtime::Abs32(kMin), kMin);
  EXPECT_EQ(runtime::Abs32(kMin + 1), kMax);
  EXPECT_EQ(runtime::Abs32(-5), 5);
  EXPECT_EQ(runtime::Abs32(0), 0);
  EXPECT_EQ(runtime::Abs32(kMax), kMax);
}

// The failure an action raises; fails the test when it raises none.
template <typename Action>
RunFailure Caught(Action action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure;
  }
  // ADD_FAILURE records the failure and goes on, whereas the ASSERT macros return void and cannot
  // be used in a function with a result. The empty RunFailure merely lets the caller finish its
  // own checks. An exception of another type is not caught here.
  ADD_FAILURE() << "no failure raised";
  return RunFailure{};
}

TEST(FailureReportTest, IoFailureReportsForEveryCode) {
  struct Case {
    int code;
    const char* message;
  };
  // Codes with a text of their own come first. The others, zero and negative ones included, fall
  // back to "I/O error" and the number as given: 1032 is not shortened to 32. The final full stop
  // belongs to the report, as IoMessage returns the text without it.
  const Case cases[] = {
      {2, "File not found."},
      {3, "Invalid filename."},
      {4, "Too many open files."},
      {5, "File access denied."},
      {100, "Read beyond end of file."},
      {101, "Disk full."},
      {106, "Invalid numeric input."},
      {32, "I/O error 32."},
      {0, "I/O error 0."},
      {1032, "I/O error 1032."},
      {-7, "I/O error -7."},
  };
  for (const Case& c : cases) {
    RunFailure failure = Caught([&] { runtime::FailIo(c.code, FailSite::kOpenFile); });
    EXPECT_EQ(
        runtime::FailureReport(failure, "createst"),
        std::string("Exception EInOutError in module createst at 00401C2E.\n") + c.message + "\r\n")
        << "code " << c.code;
  }
}

TEST(FailureReportTest, ConvertFailureQuotesTheWholeToken) {
  struct Case {
    std::string token;
    std::string report;
  };
  // Tokens are std::string because the last one holds a NUL byte; its explicit length 7 keeps the
  // "z" after it, where a plain C string would stop. Quotes and bytes above 0x7F must also come
  // through unescaped.
  const Case cases[] = {
      {"12x",
       "Exception EConvertError in module createst at 00405E9A.\n"
       "'12x' is not a valid integer value.\r\n"},
      {"",
       "Exception EConvertError in module createst at 00405E9A.\n"
       "'' is not a valid integer value.\r\n"},
      // The message ends with "value" whatever the token ends with, so the full stop is added.
      {"\"say 'hi'.",
       "Exception EConvertError in module createst at 00405E9A.\n"
       "'\"say 'hi'.' is not a valid integer value.\r\n"},
      {std::string("\x8A\xAE\xE2\xFF \0z", 7),
       "Exception EConvertError in module createst at 00405E9A.\n'" +
           std::string("\x8A\xAE\xE2\xFF \0z", 7) + "' is not a valid integer value.\r\n"},
  };
  for (const Case& c : cases) {
    RunFailure failure = Caught([&] { runtime::FailConvert(c.token, FailSite::kEffectValue); });
    EXPECT_EQ(failure.kind, "EConvertError");
    EXPECT_EQ(runtime::FailureReport(failure, "createst"), c.report);
  }
}

TEST(FailureReportTest, FullStopOnlyWhenMissingAndLineEnds) {
  struct Case {
    const char* message;
    const char* tail;
  };
  // Only the last character decides: "a.b" gets a full stop despite the one inside, and ".." gets
  // no third. An empty message stays empty, so the report then ends with the bare line end.
  const Case cases[] = {
      {"Done.", "Done.\r\n"}, {"Done", "Done.\r\n"}, {"", "\r\n"},
      {"a.b", "a.b.\r\n"},    {"..", "..\r\n"},
  };
  for (const Case& c : cases) {
    RunFailure failure{"EInOutError", c.message, FailSite::kReadFile};
    EXPECT_EQ(runtime::FailureReport(failure, "prog"),
              std::string("Exception EInOutError in module prog at 00401D47.\n") + c.tail)
        << '"' << c.message << '"';
  }
}

TEST(FailureReportTest, CodeAddressIsEightUpperCaseHexDigits) {
  const FailSite sites[] = {FailSite::kOpenFile,    FailSite::kReadFile,
                            FailSite::kTextInteger, FailSite::kConsoleWrite,
                            FailSite::kConsoleRead, FailSite::kEffectValue};
  for (FailSite site : sites) {
    std::string report = runtime::FailureReport(RunFailure{"EInOutError", "x", site}, "m");
    const std::string head = "Exception EInOutError in module m at ";
    ASSERT_EQ(report.compare(0, head.size(), head), 0) << report;
    // The exact size makes the indexing below valid and rules out a ninth digit. With module "m"
    // the head has 37 characters, the digits take positions 37 to 44, and the 6 characters of
    // ".\nx.\r\n" bring the total to 51.
    ASSERT_EQ(report.size(), head.size() + 8 + std::string(".\nx.\r\n").size()) << report;
    for (std::size_t i = head.size(); i < head.size() + 8; ++i) {
      char c = report[i];
      EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << report;
    }
    EXPECT_EQ(report.substr(head.size() + 8), ".\nx.\r\n");
  }
}

TEST(FailureReportTest, ModuleIsTheBaseNameOfTheProgram) {
  EXPECT_EQ(runtime::BaseName("/usr/local/bin/createst"), "createst");
  EXPECT_EQ(runtime::BaseName("./build/createst"), "createst");
  EXPECT_EQ(runtime::BaseName("createst"), "createst");
  // The base name is what follows the last slash, so a trailing slash leaves nothing.
  EXPECT_EQ(runtime::BaseName("dir/"), "");
}

TEST(IoErrorTest, TableMapsSystemErrors) {
  struct Case {
    int error;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {ENOENT, 2, "File not found"},         {ENOTDIR, 3, "Invalid filename"},
      {ENAMETOOLONG, 3, "Invalid filename"}, {EMFILE, 4, "Too many open files"},
      {ENFILE, 4, "Too many open files"},    {EACCES, 5, "File access denied"},
      {EPERM, 5, "File access denied"},      {EISDIR, 5, "File access denied"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(runtime::IoCodeForErrno(c.error), c.code) << "errno " << c.error;
    EXPECT_EQ(runtime::IoMessage(runtime::IoCodeForErrno(c.error)), c.message);
  }
}

TEST(IoErrorTest, OtherSystemErrorsCollideWithNoCodeOfTheTable) {
  const std::set<int> mapped = {ENOENT, ENOTDIR, ENAMETOOLONG, EMFILE,
                                ENFILE, EACCES,  EPERM,        EISDIR};
  // 100, 101 and 106 are reserved too, though none of the mapped errors yields them. Passing errno
  // through unchanged would break this: ESRCH is 3 on Linux and would read as "Invalid filename".
  const std::set<int> table_codes = {2, 3, 4, 5, 100, 101, 106};
  std::set<int> codes_seen;
  for (int error = 1; error < 200; ++error) {
    if (mapped.count(error) != 0) continue;
    int code = runtime::IoCodeForErrno(error);
    EXPECT_EQ(table_codes.count(code), 0u) << "errno " << error << " gives code " << code;
    // insert reports false for a value already present, so two unmapped errors may not share a
    // code; a report's number then still tells them apart.
    EXPECT_TRUE(codes_seen.insert(code).second) << "errno " << error << " shares code " << code;
    EXPECT_EQ(runtime::IoMessage(code), "I/O error " + std::to_string(code));
  }
  // EIO is 5 on this system and EPIPE is 32: neither may read as a table code.
  EXPECT_NE(runtime::IoCodeForErrno(EIO), 5);
  EXPECT_NE(runtime::IoMessage(runtime::IoCodeForErrno(EIO)), "File access denied");
}

// The program frame, with the console bound to pipes so what it writes can be read back.
class ProgramFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // By default SIGPIPE would kill the test process when a test writes to a pipe whose reader is
    // closed. Ignored, it lets write fail with EPIPE instead.
    old_sigpipe_ = std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(pipe(output_), 0);
    ASSERT_EQ(pipe(input_), 0);
    // With no writer left, a read from the pipe returns end of file at once instead of blocking.
    close(input_[1]);  // empty standard input
    console::Attach(input_[0], output_[1], false);
  }
  void TearDown() override {
    // The console is rebound before the pipe ends are closed, so it keeps no descriptor number
    // that a later open could reuse.
    console::Attach(STDIN_FILENO, STDOUT_FILENO, false);
    close(input_[0]);
    // -1 marks an end the test has closed itself; closing its old number again could hit an
    // unrelated file.
    if (output_[0] >= 0) close(output_[0]);
    if (output_[1] >= 0) close(output_[1]);
    std::signal(SIGPIPE, old_sigpipe_);
  }
  // Returns everything written to the output pipe. The write end must go first, because read
  // reports end of file only once no writer is left and would otherwise block for good. Call it
  // after the program has run, and once per test: the console's output descriptor is closed
  // afterwards.
  std::string Output() {
    close(output_[1]);
    output_[1] = -1;
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(output_[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    return bytes;
  }

  int output_[2] = {-1, -1};
  int input_[2] = {-1, -1};
  void (*old_sigpipe_)(int) = SIG_DFL;
};

TEST_F(ProgramFrameTest, NormalEndFlushesAndKeepsTheStatus) {
  int status = runtime::RunAttached("createst", [] {
    console::Write("Hello");
    console::EndLine();
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Output(), "Hello\r\n");
}

TEST_F(ProgramFrameTest, FailureWritesWhatWasBufferedThenTheReportAndExitsOne) {
  // The body has no return statement, so its type is spelled out; FailIo leaves it by throwing.
  int status = runtime::RunAttached("createst", []() -> int {
    console::Write("Half a line");
    runtime::FailIo(106, FailSite::kTextInteger);
  });
  EXPECT_EQ(status, 1);
  // The report starts right after the buffered text, with no line break between them, which shows
  // that the buffer goes out first and to the same stream.
  EXPECT_EQ(Output(),
            "Half a lineException EInOutError in module createst at 00402A13.\n"
            "Invalid numeric input.\r\n");
}

TEST_F(ProgramFrameTest, FailedFinalFlushIsAnIoFailure) {
  close(output_[0]);  // nobody reads: every write fails with a broken pipe
  output_[0] = -1;
  // The body's own result would be 0, yet the failed write must turn the status into 1.
  int status = runtime::RunAttached("createst", [] {
    console::Write("lost");
    console::EndLine();
    return 0;
  });
  EXPECT_EQ(status, 1);
}

TEST_F(ProgramFrameTest, InputEndsAtCtrlZAndThenReadsCtrlZForever) {
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  // The literal is split because a hex escape takes every hex digit that follows: "\x1Ab" would be
  // one oversized character. The count 3 leaves out the terminating NUL.
  ASSERT_EQ(write(feed[1],
                  "a\x1A"
                  "b",
                  3),
            3);
  close(feed[1]);
  console::Attach(feed[0], output_[1], false);
  EXPECT_EQ(console::ReadChar(), 'a');
  // The end is not announced while Ctrl-Z is merely the next byte; it has to be read first. After
  // that the "b" behind it is never delivered, and further reads repeat 26.
  EXPECT_FALSE(console::InputEnded());
  EXPECT_EQ(console::ReadChar(), 26);
  EXPECT_TRUE(console::InputEnded());
  EXPECT_EQ(console::ReadChar(), 26);
  EXPECT_EQ(console::ReadChar(), 26);
  close(feed[0]);
}

}  // namespace

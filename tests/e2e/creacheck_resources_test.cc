// creacheck on data files beyond what it takes, and with little memory: a file larger than
// it reads is refused with an error about that file, running out of memory is a message on
// standard error, and either way the status is 2, never a signal. A data file from a pipe,
// which grows its copy as the bytes arrive, gives the report of the same bytes in a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves terabytes of address space, so a limit on it stops every run.
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

const char kStats[] = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
const char kQuestions[] = "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n";

// Runs creacheck in cwd, under a limit on its address space in KiB when kib is not 0.
ProgramRun Creacheck(const std::string& cwd, long kib, std::vector<std::string> args = {}) {
  ProgramOptions options;
  options.cwd = cwd;
  options.args = std::move(args);
  options.environment = {"LC_ALL=C"};
  options.capture_errors = true;
  if (kib > 0) {
    options.command_prefix = {"sh", "-c",
                              "ulimit -v " + std::to_string(kib) + "; exec \"$0\" \"$@\""};
  }
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

enum class Shape { kSparse3GB, kDevZero, kSparse200MB };

// Makes name in dir a file of the shape.
void Make(const TempDir& dir, const std::string& name, Shape shape) {
  const std::string path = dir.File(name);
  switch (shape) {
    case Shape::kSparse3GB:
    case Shape::kSparse200MB: {
      testing_support::WriteFile(path, "");
      const off_t size = shape == Shape::kSparse3GB ? off_t{3} << 30 : off_t{200} << 20;
      ASSERT_EQ(truncate(path.c_str(), size), 0);
      break;
    }
    case Shape::kDevZero:
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
      break;
  }
}

std::string TooLarge(const std::string& file) {
  return file +
         ": error: the file holds more than 256 MiB, far more than any questionnaire needs; it is "
         "not checked\ncreacheck: .: 1 error\n";
}

struct Case {
  const char* name;
  const char* file;  // the data file of the shape; the other one is ordinary
  Shape shape;
  long kib;            // the limit on the address space, or 0
  std::string output;  // exact
  std::string errors;  // exact
};

TEST(CreacheckResourcesTest, TooLargeOrOutOfMemoryIsStatusTwoAndSaysSo) {
  const std::string kOutOfMemory = "creacheck: out of memory\n";
  const Case cases[] = {
      {"a 3 GB stat file", "creastat.txt", Shape::kSparse3GB, 0, TooLarge("creastat.txt"), ""},
      {"a 3 GB question file", "creaques.txt", Shape::kSparse3GB, 0, TooLarge("creaques.txt"), ""},
      {"an endless stat file", "creastat.txt", Shape::kDevZero, 0, TooLarge("creastat.txt"), ""},
      {"an endless question file", "creaques.txt", Shape::kDevZero, 0, TooLarge("creaques.txt"),
       ""},
      // Its size is known before a byte is read: nothing is read.
      {"a 3 GB stat file in 2 GB", "creastat.txt", Shape::kSparse3GB, 2000000,
       TooLarge("creastat.txt"), ""},
      // Read until the limit, within the memory there is.
      {"an endless stat file in 1 GB", "creastat.txt", Shape::kDevZero, 1000000,
       TooLarge("creastat.txt"), ""},
      {"an endless question file in 1 GB", "creaques.txt", Shape::kDevZero, 1000000,
       TooLarge("creaques.txt"), ""},
      // Memory runs out before the limit is reached.
      {"an endless stat file in 150 MB", "creastat.txt", Shape::kDevZero, 150000, "", kOutOfMemory},
      {"a 200 MB stat file in 150 MB", "creastat.txt", Shape::kSparse200MB, 150000, "",
       kOutOfMemory},
      {"a 200 MB question file in 150 MB", "creaques.txt", Shape::kSparse200MB, 150000, "",
       kOutOfMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kib > 0 && !kLimitAddressSpace) continue;
    TempDir dir;
    const std::string file = c.file;
    if (file != "creastat.txt") dir.Write("creastat.txt", kStats);
    if (file != "creaques.txt") dir.Write("creaques.txt", kQuestions);
    Make(dir, file, c.shape);
    for (const char* format : {"--format=text", "--format=json"}) {
      SCOPED_TRACE(format);
      ProgramRun run = Creacheck(dir.path(), c.kib, {format});
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.errors, c.errors);
      if (std::string(format) == "--format=text") {
        EXPECT_EQ(run.output, c.output);
      } else if (!c.output.empty()) {
        EXPECT_NE(run.output.find("\"message\": \"the file holds more than 256 MiB"),
                  std::string::npos)
            << run.output;
      }
    }
  }
}

TEST(CreacheckResourcesTest, DataFilesFromPipesLargerThanTheirFirstBuffer) {
  // Both files well past 256 KiB, with diagnostics that quote bytes and name places from the
  // start of each to its end.
  std::string stats = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
  for (int i = 0; i < 40000; ++i) stats += "Cat Mood Calm " + std::to_string(i % 9) + "\r\n";
  stats += "Eel Mood Shy 7\r\n";
  std::string questions = "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1 Shy 1 Bolt 2\r\n";
  while (questions.size() < 700000) questions += "<a comment that pads the file>\r\n";
  questions += ": \"C\" Calm 1 Shyy 3\r\n";
  ASSERT_GT(stats.size(), 600000u);

  TempDir plain, piped;
  plain.Write("creastat.txt", stats);
  plain.Write("creaques.txt", questions);
  ProgramRun expected = Creacheck(plain.path(), 0);
  ASSERT_EQ(expected.status, 1);
  ASSERT_NE(expected.output.find(":1: note: 39980 more warnings about records that replace an "
                                 "earlier value"),
            std::string::npos)
      << expected.output;
  ASSERT_NE(expected.output.find("did you mean 'Bold'?"), std::string::npos) << expected.output;
  ASSERT_NE(expected.output.find("'Shyy' is not a stat name, so it and the number after it are "
                                 "skipped; did you mean 'Shy'?"),
            std::string::npos)
      << expected.output;

  for (const char* name : {"creastat.txt", "creaques.txt"}) {
    ASSERT_EQ(mkfifo(piped.File(name).c_str(), 0600), 0);
  }
  // Each pipe is opened by the writer when creacheck opens it for reading.
  std::thread writer([&] {
    testing_support::WriteFile(piped.File("creastat.txt"), stats);
    testing_support::WriteFile(piped.File("creaques.txt"), questions);
  });
  ProgramRun run = Creacheck(piped.path(), 0);
  writer.join();
  EXPECT_EQ(run.status, expected.status);
  EXPECT_EQ(run.output, expected.output);
}

}  // namespace

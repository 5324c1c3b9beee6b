// Faults around the program: standard streams that fail (standard output closed, on a full
// device, or a pipe nobody reads), data files that cannot be read, a current folder that is
// gone. Each run must end with status 1, never by a signal, with the
// failure report on standard output as far as standard output still works.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::RunProgram;
using testing_support::Stream;
using testing_support::TempDir;

const std::string kOpenFailure = "Exception EInOutError in module createst at 00401C2E.\n";
const std::string kReadFailure = "Exception EInOutError in module createst at 00403C71.\n";

// One creature, one question with two options.
constexpr std::string_view kStatFile = "Cat Mind Cunning 5\r\n";
constexpr std::string_view kQuestionFile = "? Q : A Cunning 1 : B\r\n";
const std::string kQuestionScreen = "Question #1: Q\r\n 1): A\r\n 2): B\r\n";

void WriteData(const TempDir& dir) {
  dir.Write("creastat.txt", kStatFile);
  dir.Write("creaques.txt", kQuestionFile);
}

ProgramRun RunCreatest(const ProgramOptions& options) {
  return RunProgram(testing_support::CreatestPath(), options);
}

// Standard output that cannot be written, whether the failing write is the final flush (a
// small output, which stays in the buffer until the end) or comes during the run (an output
// larger than the console's buffer of 64 KiB). The program starts with SIGPIPE at its
// default action, as from a shell, and must end with status 1 all the same.
enum class Unwritable { kNoReader, kFullDevice, kClosed };
enum class OutputSize { kFinalFlushOnly, kMoreThanOneBuffer };

class UnwritableOutput : public ::testing::TestWithParam<std::tuple<Unwritable, OutputSize>> {};

TEST_P(UnwritableOutput, EndsWithStatus1) {
  const auto [unwritable, size] = GetParam();
  TempDir dir;
  dir.Write("creaques.txt", kQuestionFile);
  if (size == OutputSize::kFinalFlushOnly) {
    dir.Write("creastat.txt", kStatFile);
  } else {
    // 64 creatures with names of 2000 bytes: the totals alone overflow the output buffer.
    std::string stats;
    for (int i = 0; i < 64; ++i) stats += std::to_string(i) + std::string(2000, 'n') + " G A 1\r\n";
    dir.Write("creastat.txt", stats);
  }
  ProgramOptions options;
  options.cwd = dir.path();
  options.input = "1 ";
  switch (unwritable) {
    case Unwritable::kNoReader:
      options.output_limit = 0;  // the test closes its end of the pipe before reading any
      break;
    case Unwritable::kFullDevice:
      if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
      options.stdout_kind = Stream::kPath;
      options.stdout_path = "/dev/full";
      break;
    case Unwritable::kClosed:
      options.stdout_kind = Stream::kClosed;
      break;
  }
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
}

std::string UnwritableOutputName(
    const ::testing::TestParamInfo<UnwritableOutput::ParamType>& info) {
  const char* const kinds[] = {"NoReader", "FullDevice", "Closed"};
  const char* const sizes[] = {"FinalFlushOnly", "MoreThanOneBuffer"};
  return std::string(kinds[static_cast<int>(std::get<0>(info.param))]) + "_" +
         sizes[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableOutput,
                         ::testing::Combine(::testing::Values(Unwritable::kNoReader,
                                                              Unwritable::kFullDevice,
                                                              Unwritable::kClosed),
                                            ::testing::Values(OutputSize::kFinalFlushOnly,
                                                              OutputSize::kMoreThanOneBuffer)),
                         UnwritableOutputName);

// Output well beyond the console buffer and a pipe's capacity: 300 questions without options,
// each of 1000 letters, so the program writes while the reader has already quit.
TEST(StandardOutputFault, ReaderQuittingMidwayEndsWithStatus1NotSigpipe) {
  TempDir dir;
  std::string questions;
  for (int i = 0; i < 300; ++i) questions += "? " + std::string(1000, 'q') + "\r\n";
  dir.Write("creastat.txt", kStatFile);
  dir.Write("creaques.txt", questions);
  ProgramOptions options;
  options.cwd = dir.path();
  options.output_limit = 16;
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Question #1: qqq");
}

// Pipes left non-blocking by the parent: the program must wait for an empty input pipe and a
// full output pipe as it does for blocking ones.
TEST(NonBlockingPipes, ProgramWaitsForInput) {
  TempDir dir;
  WriteData(dir);
  ProgramOptions options;
  options.cwd = dir.path();
  options.input = "1 ";
  options.nonblocking_pipes = true;
  options.pipe_delay_ms = 200;  // the program asks for its key before any is there
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.substr(0, kQuestionScreen.size()), kQuestionScreen);
  EXPECT_EQ(run.output.substr(run.output.size() - 20), "Total Cat score: 5\r\n");
}

// 200 questions of 1000 letters fill the output pipe while the test does not read yet.
TEST(NonBlockingPipes, ProgramWaitsForOutput) {
  TempDir dir;
  std::string questions;
  for (int i = 0; i < 200; ++i) questions += "? " + std::string(1000, 'q') + "\r\n";
  dir.Write("creastat.txt", kStatFile);
  dir.Write("creaques.txt", questions + "? Last : A\r\n");
  ProgramOptions options;
  options.cwd = dir.path();
  options.input = "1 ";
  options.nonblocking_pipes = true;
  options.pipe_delay_ms = 200;
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  std::string screen;
  for (int i = 1; i <= 200; ++i) {
    screen += "Question #" + std::to_string(i) + ": " + std::string(1000, 'q') + "\r\n";
  }
  screen += "Question #201: Last\r\n 1): A\r\n";
  EXPECT_TRUE(run.output.compare(0, screen.size(), screen) == 0);
  EXPECT_TRUE(run.output.size() > screen.size() &&
              run.output.substr(run.output.size() - 20) == "Total Cat score: 0\r\n")
      << run.output.substr(screen.size());
}

struct StdinCase {
  const char* name;
  Stream kind;
  const char* path;
  const char* message;
};

void PrintTo(const StdinCase& c, std::ostream* out) { *out << c.name; }

class StandardInputFault : public ::testing::TestWithParam<StdinCase> {};

// The question is on screen when the first read of an answer fails.
TEST_P(StandardInputFault, ReportsAfterTheQuestion) {
  TempDir dir;
  WriteData(dir);
  ProgramOptions options;
  options.cwd = dir.path();
  options.stdin_kind = GetParam().kind;
  options.stdin_path = GetParam().path;
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, kQuestionScreen + kReadFailure + GetParam().message + ".\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardInputFault,
    ::testing::Values(StdinCase{"Closed", Stream::kClosed, "", "I/O error 1009"},
                      StdinCase{"Folder", Stream::kPath, "/", "File access denied"}),
    [](const ::testing::TestParamInfo<StdinCase>& info) { return info.param.name; });

struct DataFileCase {
  const char* name;
  void (*prepare)(const TempDir& dir);
  const char* message;
};

void PrintTo(const DataFileCase& c, std::ostream* out) { *out << c.name; }

class DataFileFault : public ::testing::TestWithParam<DataFileCase> {};

// The report is all the program writes: loading comes before any output.
TEST_P(DataFileFault, ReportsBeforeAnythingElse) {
  TempDir dir;
  GetParam().prepare(dir);
  ProgramOptions options;
  options.cwd = dir.path();
  options.input = "1 ";
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, kOpenFailure + GetParam().message + ".\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileFault,
    ::testing::Values(
        DataFileCase{"StatFileIsAFolder",
                     [](const TempDir& dir) {
                       fs::create_directory(dir.File("creastat.txt"));
                       dir.Write("creaques.txt", kQuestionFile);
                     },
                     "File access denied"},
        DataFileCase{"QuestionFileIsAFolder",
                     [](const TempDir& dir) {
                       dir.Write("creastat.txt", kStatFile);
                       fs::create_directory(dir.File("creaques.txt"));
                     },
                     "File access denied"},
        DataFileCase{"StatFileMissing",
                     [](const TempDir& dir) { dir.Write("creaques.txt", kQuestionFile); },
                     "File not found"},
        DataFileCase{"QuestionFileMissing",
                     [](const TempDir& dir) { dir.Write("creastat.txt", kStatFile); },
                     "File not found"},
        // A link to itself: an error without a code of its own (ELOOP) keeps its number.
        DataFileCase{"StatFileLinksToItself",
                     [](const TempDir& dir) {
                       fs::create_symlink("creastat.txt", dir.File("creastat.txt"));
                     },
                     "I/O error 1040"}),
    [](const ::testing::TestParamInfo<DataFileCase>& info) { return info.param.name; });

TEST(CurrentFolderFault, RemovedFolderReportsFileNotFound) {
  TempDir dir;
  std::string gone = dir.File("gone");
  fs::create_directory(gone);
  ProgramOptions options;
  options.cwd = gone;
  options.remove_cwd = true;
  ProgramRun run = RunCreatest(options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, kOpenFailure + "File not found.\r\n");
}

// Permissions only bind a user who is not root, so the program runs as nobody (65534).
struct PermissionCase {
  const char* name;
  const char* file;  // the data file whose read permission is taken away, or the folder's
  fs::perms perms;   // its permissions
};

void PrintTo(const PermissionCase& c, std::ostream* out) { *out << c.name; }

class PermissionFault : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionFault, ReportsFileAccessDenied) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  if (system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs setpriv";
  // The program is copied where nobody may run it; the data folder is open to all.
  TempDir bin;
  std::string program = bin.File("createst");
  fs::copy_file(testing_support::CreatestPath(), program);
  fs::permissions(bin.path(), fs::perms::owner_all | fs::perms::group_exec |
                                  fs::perms::others_exec | fs::perms::group_read |
                                  fs::perms::others_read);
  TempDir dir;
  WriteData(dir);
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
  std::string target = *GetParam().file ? dir.File(GetParam().file) : dir.path();
  fs::permissions(target, GetParam().perms);

  ProgramOptions options;
  options.cwd = dir.path();
  options.input = "1 ";
  options.command_prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  ProgramRun run = RunProgram(program, options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, kOpenFailure + "File access denied.\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PermissionFault,
    ::testing::Values(
        PermissionCase{"StatFileUnreadable", "creastat.txt", fs::perms::none},
        PermissionCase{"QuestionFileUnreadable", "creaques.txt",
                       fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write},
        PermissionCase{"FolderNotSearchable", "",
                       fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read}),
    [](const ::testing::TestParamInfo<PermissionCase>& info) { return info.param.name; });

}  // namespace

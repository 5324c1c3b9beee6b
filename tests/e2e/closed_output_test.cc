// Standard output that cannot be written: a pipe nobody reads and a full device. The program
// must end with status 1, never die of a signal, whether the failing write comes during the
// run (output larger than its buffer) or only at the final flush.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::TempDir;

struct Ending {
  int status = -1;
  int signal = 0;
};

// Runs the program in dir with standard input from /dev/null and standard output on out_fd,
// with SIGPIPE at its default action, as a shell would start it.
Ending RunWithOutput(const std::string& dir, int out_fd) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const std::string& path = testing_support::CreatestPath();
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Ending ending;
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wstatus)) ending.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) ending.signal = WTERMSIG(wstatus);
  return ending;
}

class ClosedOutputTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    dir_.Write("creaques.txt", "");
    std::string stats;
    if (GetParam()) {
      // 64 creatures with names of 2000 bytes: the totals alone overflow the output buffer.
      for (int i = 0; i < 64; ++i) {
        stats += std::to_string(i) + std::string(2000, 'n') + " G A 1\r\n";
      }
    }
    dir_.Write("creastat.txt", stats);
  }

  TempDir dir_;
};

TEST_P(ClosedOutputTest, PipeWithoutReaderEndsWithStatusOne) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  Ending ending = RunWithOutput(dir_.path(), fds[1]);
  close(fds[1]);
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.status, 1);
}

TEST_P(ClosedOutputTest, FullDeviceEndsWithStatusOne) {
  int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full here";
  Ending ending = RunWithOutput(dir_.path(), full);
  close(full);
  EXPECT_EQ(ending.signal, 0);
  EXPECT_EQ(ending.status, 1);
}

INSTANTIATE_TEST_SUITE_P(OutputSizes, ClosedOutputTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "LargerThanTheBuffer" : "FinalFlushOnly";
                         });

}  // namespace

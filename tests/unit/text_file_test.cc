// Text files (Ctrl-Z ends them), the integer read, and the failures of opening a data file.
//
// Every reading test runs with tiny read buffers as well as the default one, so that words,
// numbers and the Ctrl-Z fall on every kind of block boundary.
#include "runtime/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/byte_file.h"
#include "runtime/failure.h"
#include "tests/support/test_files.h"

namespace {

using runtime::ReadInteger;
using runtime::RunFailure;
using runtime::TextFile;
using testing_support::Bytes;
using testing_support::TempDir;

class TextFileTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  // A text file holding bytes, read through blocks of the size under test.
  TextFile Open(std::string_view bytes) {
    return TextFile(dir_.Write("creastat.txt", bytes).c_str(), GetParam());
  }

  // Every character a text file holding bytes gives before its end.
  std::string Characters(std::string_view bytes) {
    TextFile file = Open(bytes);
    std::string read;
    while (!file.AtEnd()) read.push_back(static_cast<char>(file.Get()));
    EXPECT_TRUE(file.AtEnd());  // the end stays the end
    return read;
  }

  TempDir dir_;
};

TEST_P(TextFileTest, EndsAtTheLastByteOrTheFirstCtrlZ) {
  EXPECT_EQ(Characters(""), "");
  EXPECT_EQ(Characters("abc"), "abc");
  EXPECT_EQ(Characters(Bytes("a\0b\r\n\xFF")), Bytes("a\0b\r\n\xFF"));
  EXPECT_EQ(Characters("\x1A"), "");
  EXPECT_EQ(Characters("abc\x1A"
                       "def"),
            "abc");
  EXPECT_EQ(Characters("abc\x1A\x1A"
                       "def\x1A"),
            "abc");
  EXPECT_EQ(Characters(std::string(40, 'x') + "\x1A" + std::string(40, 'y')), std::string(40, 'x'));
}

// The block size under test is what each read takes, so that the tests above do meet block
// boundaries.
TEST_P(TextFileTest, ReadsOneBlockOfTheGivenSizeAtATime) {
  const std::string bytes(300, 'x');
  TextFile file = Open(bytes);
  std::size_t blocks = 0;
  while (!file.AtEnd()) {
    EXPECT_EQ(file.Available(), std::min(GetParam(), bytes.size() - file.Position()));
    file.Take(file.Available());
    ++blocks;
  }
  EXPECT_EQ(blocks, (bytes.size() + GetParam() - 1) / GetParam());
}

// One integer read and what it leaves behind.
struct IntegerCase {
  const char* what;
  std::string bytes;
  int32_t value;
  std::string rest;  // the characters the text file still gives after the read
};

TEST_P(TextFileTest, ReadIntegerSkipsBlanksAndLeavesTheEndingCharacter) {
  const std::string zeros31(31, '0');
  const IntegerCase cases[] = {
      {"plain", "42", 42, ""},
      {"blanks of every kind before", Bytes("\0\x01\t\r\n\x1F \x0B 7 rest"), 7, " rest"},
      {"ending character unread", "-15\r\nx", -15, "\r\nx"},
      {"ending control character unread", "8\x01", 8, "\x01"},
      {"hexadecimal", "$FFFFFFFF z", -1, " z"},
      {"extremes", "-2147483648", INT32_MIN, ""},
      {"empty file gives 0", "", 0, ""},
      {"end of file while skipping gives 0", " \r\n\t ", 0, ""},
      {"Ctrl-Z while skipping gives 0", "  \x1A 5", 0, ""},
      {"Ctrl-Z ends the run",
       "12\x1A"
       "34",
       12, ""},
      {"32 characters are taken", zeros31 + "7", 7, ""},
      {"the 33rd is left unread", zeros31 + "7" + "99 x", 7, "99 x"},
      {"a sign counts in the 32", "+" + std::string(30, '0') + "5" + "6", 5, "6"},
  };
  for (const IntegerCase& c : cases) {
    TextFile file = Open(c.bytes);
    EXPECT_EQ(ReadInteger(file), c.value) << c.what;
    std::string rest;
    while (!file.AtEnd()) rest.push_back(static_cast<char>(file.Get()));
    EXPECT_EQ(rest, c.rest) << c.what;
  }
}

TEST_P(TextFileTest, SuccessiveIntegersAcrossLines) {
  TextFile file = Open("1 -2\r\n\t$10\r\n0x1f   +9\r\n");
  std::vector<int32_t> values;
  for (int i = 0; i < 6; ++i) values.push_back(ReadInteger(file));
  EXPECT_EQ(values, (std::vector<int32_t>{1, -2, 16, 31, 9, 0}));
}

TEST_P(TextFileTest, BadValueIsInvalidNumericInput) {
  const std::string bad[] = {
      "12a",
      "abc",
      "-",
      "$",
      "7\xFF",                     // bytes above 127 are part of the run
      "2147483648",                // out of range
      std::string(33, '1'),        // its first 32 characters are out of range
      std::string(31, '0') + "x",  // the cut does not save a bad 32nd character
  };
  for (const std::string& value : bad) {
    TextFile file = Open("  " + value + " 5");
    try {
      ReadInteger(file);
      ADD_FAILURE() << "no failure for \"" << value << '"';
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, "EInOutError") << value;
      EXPECT_EQ(failure.message, "Invalid numeric input") << value;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ReadBufferSizes, TextFileTest,
                         ::testing::Values(1, 2, 3, 17, runtime::kDefaultReadBufferSize));

TEST(ByteFileBlockTest, ABlockSizeOfZeroReadsOneByteAtATime) {
  TempDir dir;
  runtime::ByteFile file(dir.Write("plain", "xy").c_str(), 0);
  ASSERT_FALSE(file.AtEnd());
  EXPECT_EQ(file.Available(), 1u);
}

// Opening fails with the I/O code of the reason, through the one table of system errors.
class OpenFailureTest : public ::testing::Test {
 protected:
  static std::string OpenFailure(const std::string& path) {
    try {
      TextFile file(path.c_str());
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.kind, "EInOutError");
      EXPECT_EQ(failure.site, runtime::FailSite::kOpenFile);
      return failure.message;
    }
    return "opened";
  }

  TempDir dir_;
};

TEST_F(OpenFailureTest, ReasonsAndTheirMessages) {
  dir_.Write("plain", "x");
  std::filesystem::create_directory(dir_.File("folder"));
  EXPECT_EQ(OpenFailure(dir_.File("missing")), "File not found");
  EXPECT_EQ(OpenFailure(dir_.File("folder")), "File access denied");
  EXPECT_EQ(OpenFailure(dir_.File("plain/below")), "Invalid filename");
  EXPECT_EQ(OpenFailure(dir_.File(std::string(300, 'n'))), "Invalid filename");
  EXPECT_EQ(OpenFailure(dir_.File("plain")), "opened");
}

TEST_F(OpenFailureTest, UnreadableFileIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  std::string path = dir_.Write("locked", "x");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  EXPECT_EQ(OpenFailure(path), "File access denied");
}

TEST_F(OpenFailureTest, NoDescriptorLeftIsTooManyOpenFiles) {
  std::string path = dir_.Write("plain", "x");
  // The lowest free descriptor becomes the limit, so the next open is refused.
  int lowest = dup(0);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::string message = OpenFailure(path);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(message, "Too many open files");
}

}  // namespace

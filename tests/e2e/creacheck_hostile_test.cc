// creacheck on hostile and huge data files, generated here: data files that are pipes, runaway
// words, a flood of repeated mistakes, a file of line breaks. Each run must end with the right
// report, and its memory must stay within what the tables and the file's own bytes need.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and quarantine make peak memory meaningless there.
constexpr bool kMeasureMemory = false;
#else
constexpr bool kMeasureMemory = true;
#endif

constexpr long kMiB = 1024;  // in KiB, as the peak memory is reported

ProgramRun Creacheck(const std::string& cwd, std::vector<std::string> args = {}) {
  ProgramOptions options;
  options.cwd = cwd;
  options.args = std::move(args);
  options.args.insert(options.args.begin(), {"--encoding=cp866", "--no-caret"});
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

std::size_t CountLines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

const char kStats[] = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
const char kQuestions[] =
    "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n? \"Q2\" : \"C\" Calm 1 Calmm 2\r\n";

TEST(CreacheckHostileTest, DataFilesThatArePipesGiveTheReportOfTheirBytes) {
  // A pipe can be read only once: everything the report says must come from that one read.
  TempDir plain, piped;
  plain.Write("creastat.txt", kStats);
  plain.Write("creaques.txt", kQuestions);
  ProgramRun expected = Creacheck(plain.path());
  ASSERT_EQ(expected.status, 1);
  ASSERT_NE(expected.output.find("did you mean 'Calm'?"), std::string::npos) << expected.output;

  for (const char* name : {"creastat.txt", "creaques.txt"}) {
    ASSERT_EQ(mkfifo(piped.File(name).c_str(), 0600), 0);
  }
  // Each pipe is opened by the writer when creacheck opens it for reading.
  std::thread writer([&] {
    testing_support::WriteFile(piped.File("creastat.txt"), kStats);
    testing_support::WriteFile(piped.File("creaques.txt"), kQuestions);
  });
  ProgramRun run = Creacheck(piped.path());
  writer.join();
  EXPECT_EQ(run.status, expected.status);
  EXPECT_EQ(run.output, expected.output);
}

TEST(CreacheckHostileTest, ARunawayWordBeforeANumberIsQuotedShortAndCostsLittle) {
  TempDir dir;
  dir.Write("creastat.txt", kStats);
  const std::string word(std::size_t{4} * 1000 * 1000, 'C');
  dir.Write("creaques.txt", "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1 " + word + " 2\r\n");
  ProgramRun run = Creacheck(dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "creaques.txt:3:14: warning: '" + std::string(57, 'C') +
                            "...' is not a stat name, so it and the number after it are "
                            "skipped [-Wunknown-stat-name]\ncreacheck: .: 1 warning\n");
  if (kMeasureMemory) {
    EXPECT_LT(run.max_rss_kib, 64 * kMiB);
  }
}

TEST(CreacheckHostileTest, LongStatNamesAndManyLongUnknownWords) {
  // 256 stats of 2,000-byte names sharing all but their last bytes, and 200 unknown words as
  // long: each word is compared with every name, and one edit away from a name is a
  // misspelling of it.
  TempDir dir;
  auto name = [](int i) {
    std::string text(1997, 'n');
    return text + static_cast<char>('A' + i / 26 % 26) + static_cast<char>('A' + i % 26) + "s";
  };
  std::string stats, questions = "? \"Q\"\r\n: \"A\"";
  for (int i = 0; i < 256; ++i) stats += "Cat Mood " + name(i) + " 5\r\n";
  for (int i = 0; i < 256; ++i) questions += " " + name(i) + " 1";
  questions += "\r\n";
  for (int i = 0; i < 200; ++i) {
    std::string word = name(i);
    word.back() = 'x';                           // one replacement away from name(i)
    if (i % 2 == 1) word.replace(10, 3, "xyz");  // and three more
    questions += word + " 2\r\n";
  }
  dir.Write("creastat.txt", stats);
  dir.Write("creaques.txt", questions);
  ProgramRun run = Creacheck(dir.path());
  EXPECT_EQ(run.status, 1);
  // The first 20 warnings are shown: the even words get their suggestion, the odd ones none.
  EXPECT_EQ(CountLines(run.output), 22u) << run.output.substr(0, 2000);
  std::size_t suggestions = 0;
  for (std::size_t at = 0; (at = run.output.find("did you mean", at)) != std::string::npos; ++at) {
    ++suggestions;
  }
  EXPECT_EQ(suggestions, 10u);
  EXPECT_NE(run.output.find("180 more warnings about words that are not stat names"),
            std::string::npos)
      << run.output.substr(0, 2000);
}

TEST(CreacheckHostileTest, AFloodOfRepeatedRecordsIsCappedInOutputAndMemory) {
  TempDir dir;
  std::string stats = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
  const int kRepeats = 200000;
  stats.reserve(stats.size() + static_cast<std::size_t>(kRepeats) * 17);
  for (int i = 0; i < kRepeats; ++i) stats += "Cat Mood Calm 4\r\n";
  dir.Write("creastat.txt", stats);
  dir.Write("creaques.txt", "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n");
  ProgramRun run = Creacheck(dir.path());
  EXPECT_EQ(run.status, 1);
  // 20 warnings with their notes, the count of the rest at the last one, the closing count.
  EXPECT_EQ(CountLines(run.output), 42u);
  EXPECT_NE(run.output.find("creastat.txt:200002:1: note: 199980 more warnings about records "
                            "that replace an earlier value are not shown (200000 in all); this "
                            "is the last\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("creacheck: .: 200000 warnings\n"), std::string::npos);
  if (kMeasureMemory) {
    EXPECT_LT(run.max_rss_kib, 32 * kMiB);
  }
}

TEST(CreacheckHostileTest, AFileOfLineBreaksCostsNoMoreThanItsBytes) {
  TempDir dir;
  const std::size_t kLines = std::size_t{20} * 1000 * 1000;
  dir.Write("creastat.txt", std::string(kLines, '\n') + kStats + "Dog Mood Bold 6\r\n");
  dir.Write("creaques.txt", "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n");
  ProgramRun run = Creacheck(dir.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "creastat.txt:" + std::to_string(kLines + 3) +
                ":1: warning: creature 'Dog' already has a value on stat 'Bold'; this record "
                "replaces it [-Wvalue-replaced]\n"
                "creastat.txt:" +
                std::to_string(kLines + 2) +
                ":1: note: the earlier value\n"
                "creacheck: .: 1 warning\n");
  if (kMeasureMemory) {
    EXPECT_LT(run.max_rss_kib, 20 * kMiB + 16 * kMiB);
  }
}

}  // namespace

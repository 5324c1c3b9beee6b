// Huge and hostile inputs, generated here: each run must end as it should, and the program's
// memory must not grow with the size of a file, except for the one token being built.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "runtime/cp866.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using runtime::Cp866;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory and quarantine of freed blocks make peak memory meaningless,
// and its checks make the program some ten times slower: the counts of records and tokens are
// cut down to a fifth there (still far beyond every capacity).
constexpr bool kMeasureMemory = false;
constexpr int kCountDivisor = 5;
#else
constexpr bool kMeasureMemory = true;
constexpr int kCountDivisor = 1;
#endif

constexpr long kMiB = 1024;  // in KiB, as the peak memory is reported

// Writes a large file in blocks, so the test itself never holds all of it.
class BlockWriter {
 public:
  explicit BlockWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    EXPECT_NE(file_, nullptr) << path;
  }
  ~BlockWriter() {
    Flush();
    if (file_ != nullptr) std::fclose(file_);
  }
  void Add(std::string_view bytes) {
    block_.append(bytes);
    if (block_.size() >= (1 << 20)) Flush();
  }

 private:
  void Flush() {
    if (file_ != nullptr && !block_.empty()) {
      EXPECT_EQ(std::fwrite(block_.data(), 1, block_.size(), file_), block_.size());
    }
    block_.clear();
  }
  std::FILE* file_;
  std::string block_;
};

ProgramRun RunIn(const TempDir& dir, std::string input) {
  ProgramOptions options;
  options.cwd = dir.path();
  options.input = std::move(input);
  options.timeout_seconds = 120;
  return testing_support::RunProgram(testing_support::CreatestPath(), options);
}

// The peak memory of a run on tiny files, against which the huge runs are measured. A child's
// peak includes the test process it was forked from (a few MiB), in the baseline as in the
// huge runs, so the figures are upper bounds of the program's own peak.
long BaselineKiB() {
  static const long baseline = [] {
    TempDir dir;
    dir.Write("creastat.txt", "Cat Mind Cunning 5\r\n");
    dir.Write("creaques.txt", "? Q : A Cunning 1\r\n");
    return RunIn(dir, "1 ").max_rss_kib;
  }();
  return baseline;
}

// Checks that the run's peak memory exceeds the baseline by at most allowance KiB.
void ExpectMemoryWithin(const ProgramRun& run, long allowance) {
  if (!kMeasureMemory) return;
  EXPECT_LE(run.max_rss_kib, BaselineKiB() + allowance)
      << "peak " << run.max_rss_kib << " KiB, baseline " << BaselineKiB() << " KiB, allowance "
      << allowance << " KiB";
}

const std::string kHeading = std::string(Cp866("Результаты обследования:")) + "\r\n";
const std::string kNoDominant = std::string(Cp866("Наука совершенно затрудняется... ?:(")) + "\r\n";
const std::string kRecommendation =
    std::string(Cp866("Рекомендация: лечиться, и только лечиться!")) + "\r\n";
const std::string kPause = "Press any key...\r\n";

// Compares long outputs, showing only where they first differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << "outputs of " << actual.size() << " and " << expected.size() << " bytes differ at byte "
         << at << ":\n  actual:   " << ::testing::PrintToString(actual.substr(from, 120))
         << "\n  expected: " << ::testing::PrintToString(expected.substr(from, 120));
}

// The screen after an interview that gave the user no values: nobody is dominant.
std::string EmptyVerdict() { return kHeading + kNoDominant + kRecommendation + kPause; }

TEST(HugeInput, QuestionFileOfOneHundredMegabyteQuotedText) {
  TempDir dir;
  dir.Write("creastat.txt", "Cat Mind Cunning 5\r\n");
  constexpr long kTextBytes = 100L << 20;
  {
    BlockWriter file(dir.File("creaques.txt"));
    file.Add("\"");
    // Blanks, delimiters, brackets, line breaks: all part of the one quoted text.
    std::string piece = "a b; c: <d> e,f = g\r\n\th";
    piece += std::string(1000 - piece.size(), 'x');
    for (long written = 0; written < kTextBytes; written += 1000) file.Add(piece);
    file.Add("\"");
  }
  ProgramRun run = RunIn(dir, " ");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(SameBytes(run.output, EmptyVerdict() + "Total Cat score: 0\r\n"));
  // The token grows by doubling: while it moves to a larger block, the old block is held too.
  // The whole file held besides the token would exceed this.
  ExpectMemoryWithin(run, 2 * (kTextBytes >> 10) + 16 * kMiB);
}

// Ten million tokens that fill every questionnaire table far beyond its capacity: 256
// questions, 1024 options, 4096 effects are kept and the rest is dropped.
TEST(HugeInput, QuestionFileOfTenMillionTokens) {
  TempDir dir;
  dir.Write("creastat.txt", "Cat Mind Cunning 5\r\n");
  {
    BlockWriter file(dir.File("creaques.txt"));
    // Eight tokens: ? q : o Cunning 1 <c> ;
    for (int i = 0; i < 10'000'000 / 8 / kCountDivisor; ++i) file.Add("? q : o Cunning 1 <c> ;\n");
  }
  // Questions 1 to 255 have one option each; the 256th keeps every later option.
  ProgramRun run = RunIn(dir, std::string(256, '1') + " ");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  std::string expected;
  for (int q = 1; q <= 256; ++q) {
    expected += "Question #" + std::to_string(q) + ": q\r\n";
    for (int o = 1; o <= (q < 256 ? 1 : 769); ++o) expected += " " + std::to_string(o) + "): o\r\n";
  }
  // Options 1 to 256 are chosen, each with one effect of 1: Cunning 256 matches Cat fully.
  // Cat is the only creature, so the accuracy divisor is 0 and the accuracy 0.
  expected += kHeading + std::string(Cp866("Точность идентификации: ")) + "0%\r\n" +
              std::string(Cp866("Доминирующий генотип: ")) + "Cat - 0%\r\n" + kRecommendation +
              kPause + "Total Cat score: 5\r\n";
  EXPECT_TRUE(SameBytes(run.output, expected));
  ExpectMemoryWithin(run, 8 * kMiB);
}

// Ten million records naming 200 creatures, 150 groups and 400 stats, far beyond the tables'
// 64 creatures, 64 groups and 256 stats.
TEST(HugeInput, StatFileOfTenMillionRecords) {
  TempDir dir;
  dir.Write("creaques.txt", "");
  {
    BlockWriter file(dir.File("creastat.txt"));
    char record[64];
    for (int i = 0; i < 10'000'000 / kCountDivisor; ++i) {
      int length = std::snprintf(record, sizeof record, "c%d g%d s%d %d\n", i % 200, i % 150,
                                 i % 400, i % 1000 - 500);
      file.Add(std::string_view(record, static_cast<std::size_t>(length)));
    }
  }
  ProgramRun run = RunIn(dir, " ");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  std::string expected = EmptyVerdict();
  for (int c = 0; c < 64; ++c) expected += "Total c" + std::to_string(c) + " score: 0\r\n";
  EXPECT_TRUE(SameBytes(run.output, expected));
  ExpectMemoryWithin(run, 8 * kMiB);
}

// 300 options are listed, though only the first 207 have a key: byte 255 picks the 207th.
TEST(HostileInput, QuestionWithThreeHundredOptions) {
  TempDir dir;
  dir.Write("creastat.txt", "Cat Mind Cunning 5\r\nDog Mind Cunning -5\r\n");
  std::string questions = "? Q\r\n";
  for (int o = 1; o <= 300; ++o) {
    questions += ": o" + std::to_string(o) + (o == 207 ? " Cunning 5" : "") + "\r\n";
  }
  dir.Write("creaques.txt", questions);
  ProgramRun run = RunIn(dir, "\xFF ");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  std::string expected = "Question #1: Q\r\n";
  for (int o = 1; o <= 300; ++o) {
    expected += " " + std::to_string(o) + "): o" + std::to_string(o) + "\r\n";
  }
  expected += kHeading + std::string(Cp866("Точность идентификации: ")) + "-100%\r\n" +
              std::string(Cp866("Доминирующий генотип: ")) + "Cat - 0%\r\n" + kRecommendation +
              kPause + "Total Cat score: 5\r\nTotal Dog score: -5\r\n";
  EXPECT_TRUE(SameBytes(run.output, expected));
}

std::string RandomBytes(std::size_t size, bool keep_running) {
  std::mt19937 random(20240607);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    unsigned value = random() & 0xFF;
    // Escape ends the run and Ctrl-Z ends the input; without them every question is asked.
    while (keep_running && (value == 26 || value == 27)) value = random() & 0xFF;
    c = static_cast<char>(value);
  }
  return bytes;
}

void WriteSampleData(const TempDir& dir) {
  const std::string data = testing_support::SourceDir() + "/data/";
  dir.Write("creastat.txt", testing_support::ReadFile(data + "creastat.txt"));
  dir.Write("creaques.txt", testing_support::ReadFile(data + "creaques.txt"));
}

TEST(HostileInput, MegabyteOfRandomBytesOnStandardInput) {
  TempDir dir;
  WriteSampleData(dir);
  ProgramRun run = RunIn(dir, RandomBytes(1 << 20, false));
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.rfind("Question #1: ", 0), 0u);
  ExpectMemoryWithin(run, 4 * kMiB);
}

// Random keys without escape or Ctrl-Z answer every question and reach the totals.
TEST(HostileInput, MegabyteOfRandomKeysAnswersEveryQuestion) {
  TempDir dir;
  WriteSampleData(dir);
  ProgramRun run = RunIn(dir, RandomBytes(1 << 20, true));
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  std::size_t pause = run.output.find(kPause);
  ASSERT_NE(pause, std::string::npos);
  std::string totals = run.output.substr(pause + kPause.size());
  int lines = 0;
  for (std::size_t at = 0; at < totals.size(); ++lines) {
    std::size_t end = totals.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(totals.compare(at, 6, "Total "), 0) << totals.substr(at, end - at);
    at = end + 2;
  }
  EXPECT_GT(lines, 0);
  ExpectMemoryWithin(run, 4 * kMiB);
}

}  // namespace

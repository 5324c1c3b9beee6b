// Both loaders read through buffers of any size alike.
//
// The readers take runs of buffered bytes at once and look ahead within the buffer, so a bug at
// a block boundary shows only when the buffer is small enough to cut a word, a number, a quoted
// text or the blanks before them. Every data file here is loaded with read buffers of 1, 2, 3,
// 17 and 100 bytes (the last large enough for the readers' whole-record and whole-token
// windows, which then meet many block ends) and with the normal size, and everything the loaders
// leave behind must be the same: every table, and the failure that ended the load, if any. The
// files are every golden fixture, the sample data, the generated maximum and awkward pairs and
// random files rich in blanks, quotes, brackets, delimiters, Ctrl-Z, long words and malformed
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "profiles/profile_tables.h"
#include "profiles/stat_file.h"
#include "questionnaire/question_file.h"
#include "questionnaire/question_tables.h"
#include "runtime/byte_file.h"
#include "runtime/failure.h"
#include "tests/support/models.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::size_t kSmallBufferSizes[] = {1, 2, 3, 17, 100};

// The failure that ended a load, as the report shows it, or "loaded".
std::string Describe(const std::optional<runtime::RunFailure>& failure) {
  if (!failure) return "loaded";
  return failure->kind + ": " + failure->message + " at " +
         std::to_string(static_cast<uint32_t>(failure->site));
}

// Loads the stat file and then the question file, as a run does, except that the question
// file is loaded even when the stat file failed, so that its loader is compared too; returns
// how each load ended and everything the two leave in the tables.
std::string Load(const std::string& stat_file, const std::string& question_file,
                 std::size_t buffer_size) {
  creast_u::InitCreatureTables();
  creaques::InitQuestionTables();
  std::optional<runtime::RunFailure> failure;
  try {
    creast_u::LoadCreatureStats(stat_file.c_str(), buffer_size);
  } catch (const runtime::RunFailure& raised) {
    failure = raised;
  }
  std::string tables = "stat file: " + Describe(failure) + "\n" + testing_support::ProfileTables();
  failure.reset();
  try {
    creaques::LoadQuestions(question_file.c_str(), buffer_size);
  } catch (const runtime::RunFailure& raised) {
    failure = raised;
  }
  return tables + "\nquestion file: " + Describe(failure) + "\n" +
         testing_support::QuestionTables();
}

// Loads the pair with every small buffer size and compares with the normal size.
void ExpectSameAtEveryBufferSize(const std::string& stat_file, const std::string& question_file) {
  const std::string expected = Load(stat_file, question_file, runtime::kDefaultReadBufferSize);
  for (std::size_t size : kSmallBufferSizes) {
    EXPECT_EQ(Load(stat_file, question_file, size), expected)
        << "read buffer of " << size << " bytes";
  }
}

// The folders holding data files to compare on: every golden fixture and the sample data.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  std::error_code error;
  const std::string golden = testing_support::SourceDir() + "/tests/golden";
  for (const auto& entry : fs::directory_iterator(golden, error)) {
    if (entry.is_directory()) folders.push_back(entry.path().string());
  }
  std::sort(folders.begin(), folders.end());
  folders.push_back(testing_support::SourceDir() + "/data");
  return folders;
}

class FixtureBufferSizeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureBufferSizeTest, TablesAndFailureMatchTheNormalSize) {
  // A missing file, or a folder in its place, fails alike at every size too.
  ExpectSameAtEveryBufferSize(GetParam() + "/creastat.txt", GetParam() + "/creaques.txt");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureBufferSizeTest, ::testing::ValuesIn(DataFolders()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::path(info.param).filename().string();
                           std::replace_if(
                               name.begin(), name.end(),
                               [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return name;
                         });

TEST(GeneratedPairBufferSizeTest, TablesMatchTheNormalSize) {
  testing_support::TempDir dir;
  std::vector<testing_support::DataPair> pairs = {testing_support::MaximumPair(1)};
  for (uint64_t seed = 1; seed <= 5; ++seed) pairs.push_back(testing_support::AwkwardPair(seed));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE("pair " + std::to_string(i));
    ExpectSameAtEveryBufferSize(dir.Write("creastat.txt", pairs[i].stats),
                                dir.Write("creaques.txt", pairs[i].questions));
  }
}

// Random files made of the pieces that change a reader's course, in runs long enough to cross
// the readers' 16- and 32-byte windows and every small buffer's blocks.
class RandomFiles {
 public:
  explicit RandomFiles(uint32_t seed) : random_(seed) {}

  std::string StatFile() {
    std::string out;
    for (int record = Below(30); record > 0; --record) {
      for (int field = 0; field < 3; ++field) {
        Blanks(out);
        out += Word();
      }
      Blanks(out);
      out += Value();
    }
    // Now and then the file ends inside a record or goes on after a Ctrl-Z.
    if (Below(4) == 0) {
      Blanks(out);
      out += Word();
    }
    if (Below(6) == 0) out += "\x1A" + Word() + " " + Word() + " " + Word() + " 1";
    // Or a Ctrl-Z lands anywhere: in a name, a value or the blanks between them.
    if (Below(6) == 0 && !out.empty()) {
      out.insert(static_cast<std::size_t>(Below(static_cast<int>(out.size()))), "\x1A");
    }
    return out;
  }

  std::string QuestionFile() {
    std::string out;
    for (int piece = Below(60); piece > 0; --piece) {
      Blanks(out);
      switch (Below(12)) {
        case 0:
          out += '?';
          break;
        case 1:
          out += Below(2) ? ':' : '-';
          break;
        case 2:
        case 3:
          out += names_.empty() ? Word() : names_[Below(static_cast<int>(names_.size()))];
          break;
        case 4:
          out += Value();
          break;
        case 5:
        case 6:
          out += Quoted();
          break;
        case 7:
          out += '<' + Text('>') + '>';
          break;
        case 8:
          out += ";,:="[Below(4)];
          break;
        default:
          out += Word();
          break;
      }
    }
    if (Below(5) == 0) out += Below(2) ? "\"unterminated " + Word() : "<unclosed";
    return out;
  }

 private:
  int Below(int bound) { return static_cast<int>(random_() % static_cast<uint32_t>(bound)); }

  // Blanks of every kind, from none to long runs.
  void Blanks(std::string& out) {
    static const char* const kBlanks[] = {" ", "  ", "\t", "\r\n", "\r\n\r\n", "\x01", "\n \t "};
    int count = Below(8) == 0 ? 10 + Below(40) : Below(3);
    if (out.empty() || count == 0) count = 1;
    for (int i = 0; i < count; ++i) out += kBlanks[Below(7)];
  }

  // A name: short ones repeat, long ones cross the windows; bytes above 127 included.
  std::string Word() {
    static const char kLetters[] = "abcXYZ_\x80\xAE\xE9\xFF>abc;\"";
    int length = Below(6) == 0 ? 15 + Below(40) : 1 + Below(6);
    std::string word;
    for (int i = 0; i < length; ++i) word += kLetters[Below(sizeof kLetters - 1)];
    if (names_.size() < 40 && Below(3) == 0) names_.push_back(word);
    return word;
  }

  // A value: mostly valid in every form, sometimes malformed or longer than 32 characters.
  std::string Value() {
    static const char* const kValues[] = {
        "0",   "7",          "-3",  "+12",
        "$1F", "0x7fffffff", "x10", "-0",
        "999", "1a",         "--1", "32000",
        "",    "   5",       "$",   "00000000000000000000000000000000042"};
    return kValues[Below(static_cast<int>(std::size(kValues)))];
  }

  // A quoted text opened by either quote, holding blanks, delimiters, the other quote, tabs and
  // line breaks; sometimes followed at once by a byte that ends it differently.
  std::string Quoted() {
    char quote = Below(3) == 0 ? '\'' : '"';
    std::string text = quote + Text(quote) + quote;
    static const char* const kAfter[] = {"", "", " ", "x", ";", "<", "'", "\"", "\r\n"};
    return text + kAfter[Below(static_cast<int>(std::size(kAfter)))];
  }

  // Text that never holds close, of any length up to well past a window.
  std::string Text(char close) {
    static const char kPieces[] = "ab ;,:=<>'\"\t\r\n\x02\x1A\xC0";
    std::string text;
    for (int n = Below(5) == 0 ? 40 + Below(60) : Below(20); n > 0; --n) {
      char c = kPieces[Below(sizeof kPieces - 1)];
      if (c != close) text += c;
    }
    return text;
  }

  std::mt19937 random_;
  std::vector<std::string> names_;  // words to reuse, as stat names in the question file
};

TEST(RandomFileBufferSizeTest, TablesAndFailureMatchTheNormalSize) {
  testing_support::TempDir dir;
  RandomFiles random(20240602);
  for (int round = 0; round < 150; ++round) {
    std::string stats = random.StatFile();
    std::string questions = random.QuestionFile();
    SCOPED_TRACE("creastat.txt " + testing::PrintToString(stats) + "\ncreaques.txt " +
                 testing::PrintToString(questions));
    ExpectSameAtEveryBufferSize(dir.Write("creastat.txt", stats),
                                dir.Write("creaques.txt", questions));
    if (HasFailure()) break;
  }
}

}  // namespace

// creacheck's answer to a command line it does not understand, and to names that hold control
// bytes: what is wrong goes to standard error with nothing on standard output, a reader of
// JSON gets a document that says it wherever --format=json stands, and no escape or control
// byte from the command line reaches the terminal, in errors, file names or the closing line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checker/program/arguments.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using Json = nlohmann::ordered_json;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

ProgramRun Creacheck(const std::string& cwd, std::vector<std::string> args) {
  ProgramOptions options;
  options.cwd = cwd;
  options.args = std::move(args);
  options.environment = {"LC_ALL=C"};
  options.capture_errors = true;
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

// Whether text holds a byte below 32 other than a line feed, or DEL.
bool HoldsControlBytes(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
  }
  return false;
}

const char kStats[] = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
const char kQuestions[] = "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\" Bold 1 2\r\n";

struct Refused {
  const char* name;
  std::vector<std::string> args;
  std::string problem;  // as the first line and the JSON document say it
  std::string after;    // what standard error says after the first line
  // Whether --format=json may follow the arguments without becoming the value they lack.
  bool json_after = true;
};

const std::string kUsage(checker::kUsage);

TEST(CreacheckCommandLineErrorsTest, GoToStandardErrorOrAJsonDocument) {
  const Refused cases[] = {
      {"an unknown option", {"--frobnicate"}, "unknown option --frobnicate", kUsage},
      {"an unknown option of control bytes", {"--\x1b[2J"}, "unknown option --\\x1b[2J", kUsage},
      {"an encoding that sets the window title",
       {"--encoding=\x1b]0;pwned\x07"},
       "unknown encoding '\\x1b]0;pwned\\x07': use utf-8 or cp866",
       ""},
      {"an unknown format", {"--format=xml"}, "unknown format 'xml': use text or json", ""},
      {"a word after --balance",
       {"--balance", "abc"},
       "--balance takes a number of answer sheets, not 'abc'",
       "(nor is there a folder abc to check)\n"},
      {"too many sheets",
       {"--balance=1000000000001"},
       "1000000000001 answer sheets are too many: the most --balance takes is 1000000000000",
       ""},
      {"no threads", {"--jobs", "0"}, "the number of threads must be at least 1", ""},
      {"threads of control bytes",
       {"--jobs", "\x1b[2J\r"},
       "--jobs takes a number of threads, not '\\x1b[2J\\x0d'",
       ""},
      {"a value missing", {"--jobs"}, "--jobs needs a value", kUsage, false},
      {"two folders", {"a", "b"}, "more than one folder given", kUsage},
  };
  TempDir dir;
  dir.Write("creastat.txt", kStats);
  dir.Write("creaques.txt", kQuestions);
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string errors = "creacheck: " + c.problem + "\n" + c.after;
    ProgramRun text = Creacheck(dir.path(), c.args);
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.output, "");
    EXPECT_EQ(text.errors, errors);
    EXPECT_FALSE(HoldsControlBytes(text.errors));

    // --format=json before the mistake, after it, or as two words: the same document.
    const std::string document = "{\n  \"error\": " + Json(c.problem).dump() + "\n}\n";
    std::vector<std::vector<std::string>> json_lines = {{"--format=json"}, {"--format", "json"}};
    for (std::vector<std::string>& args : json_lines) {
      args.insert(args.end(), c.args.begin(), c.args.end());
    }
    if (c.json_after) {
      json_lines.push_back(c.args);
      json_lines.back().push_back("--format=json");
    }
    for (const std::vector<std::string>& args : json_lines) {
      SCOPED_TRACE(args.front() + " ... " + args.back());
      ProgramRun json = Creacheck(dir.path(), args);
      EXPECT_EQ(json.status, 2);
      EXPECT_EQ(json.output, document);
      EXPECT_EQ(Json::parse(json.output)["error"], c.problem);
      EXPECT_EQ(json.errors, errors);
    }
  }
}

TEST(CreacheckCommandLineErrorsTest, FolderNamesAreShownWithTheirControlBytesEscaped) {
  TempDir dir;
  const std::string empty = "x\x1b[2J", checked = "t\x1b]0;pwned\x07";
  ASSERT_EQ(mkdir(dir.File(empty).c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File(checked).c_str(), 0755), 0);
  testing_support::WriteFile(dir.File(checked) + "/creastat.txt", kStats);
  testing_support::WriteFile(dir.File(checked) + "/creaques.txt", kQuestions);

  ProgramRun missing = Creacheck(dir.path(), {empty});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.output,
            "x\\x1b[2J/creastat.txt: error: File not found\ncreacheck: x\\x1b[2J: 1 error\n");
  EXPECT_EQ(missing.errors, "");

  ProgramRun warned = Creacheck(dir.path(), {checked});
  EXPECT_EQ(warned.status, 1);
  EXPECT_EQ(warned.output,
            "t\\x1b]0;pwned\\x07/creaques.txt:3:14: warning: number '2' follows no stat name and "
            "is skipped [-Wstray-number]\n"
            "  : \"B\" Bold 1 2\n"
            "               ^\n"
            "creacheck: t\\x1b]0;pwned\\x07: 1 warning\n");

  // JSON strings escape control characters themselves; the closing line is the text's.
  ProgramRun json = Creacheck(dir.path(), {"--format=json", checked});
  EXPECT_EQ(json.status, 1);
  EXPECT_FALSE(HoldsControlBytes(json.output));
  Json document = Json::parse(json.output);
  EXPECT_EQ(document["files"]["questions"], checked + "/creaques.txt");
  EXPECT_EQ(document["diagnostics"][0]["file"], checked + "/creaques.txt");
  EXPECT_EQ(document["summary"]["text"], "creacheck: t\\x1b]0;pwned\\x07: 1 warning");
}

}  // namespace

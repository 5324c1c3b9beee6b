// creacheck's closing count behind a missing closing quote: the warnings it counts are the
// warnings shown plus every "N more ... not shown", in the text and in the JSON summary alike,
// however many warnings the shifted quotes bring about and however they are capped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using Json = nlohmann::ordered_json;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

ProgramRun Creacheck(const std::string& cwd, std::vector<std::string> args = {}) {
  ProgramOptions options;
  options.cwd = cwd;
  options.args = std::move(args);
  options.environment = {"LC_ALL=C"};
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

// The number that starts text at at, or 0.
uint64_t NumberAt(const std::string& text, std::size_t at) {
  uint64_t n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    n = n * 10 + static_cast<uint64_t>(text[at] - '0');
  }
  return n;
}

// What a report's lines add up to: the warnings shown, and the warnings that the notes say
// are not shown.
struct Counts {
  uint64_t shown = 0, not_shown = 0;
};

// Adds up one line of the report (without its line break), as written or as a JSON entry's
// severity and message.
void Count(std::string_view severity, const std::string& message, Counts& counts) {
  if (severity == "warning") ++counts.shown;
  const std::string more = " more warning";
  if (severity == "note" && message.find(more) != std::string::npos &&
      message.find(" not shown") != std::string::npos) {
    counts.not_shown += NumberAt(message, 0);
  }
}

Counts OfText(const std::string& output) {
  Counts counts;
  std::size_t at = 0;
  while (at < output.size()) {
    const std::size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    at = end + 1;
    for (std::string_view severity : {"warning", "note"}) {
      const std::string mark = ": " + std::string(severity) + ": ";
      const std::size_t found = line.find(mark);
      if (found != std::string::npos) Count(severity, line.substr(found + mark.size()), counts);
    }
  }
  return counts;
}

Counts OfJson(const Json& document) {
  Counts counts;
  for (const Json& entry : document["diagnostics"]) {
    Count(entry["severity"].get<std::string>(), entry["message"].get<std::string>(), counts);
  }
  return counts;
}

std::string Repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

const char kStats[] = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
// Line 3 loses its closing quote; the quotes of line 4 then pair with the wrong ones.
const std::string kMissingQuote =
    "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\r\n: \"C\" Bold 1 \"\r\n";

struct Case {
  const char* name;
  std::string questions;
  uint64_t warnings;  // the closing count
};

TEST(CreacheckClosingCountTest, CountsWhatIsShownAndWhatTheNotesSayIsNot) {
  const Case cases[] = {
      {"no warning follows", "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\r\nBold 1 \"\r\n", 1},
      // Of the words that follow, the first three warnings become notes; the rest are counted.
      {"three follow", kMissingQuote + Repeated("Calx 1\r\n", 2), 1},
      {"four follow", kMissingQuote + Repeated("Calx 1\r\n", 3), 2},
      {"thousands follow, on lines", kMissingQuote + Repeated("Calx 1\r\n", 5000), 4999},
      {"thousands follow, on one line", kMissingQuote + Repeated("Calx 1 ", 5000), 4999},
      // A second quote that seems missing is only counted.
      {"a second missing quote",
       kMissingQuote + Repeated("Calx 1\r\n", 30) + ": \"D\r\n: \"E\" Calm 1 \"\r\n", 0},
      // Warnings before the missing quote are capped by their cause, those after it by the
      // quote.
      {"capped before, held back after",
       "? \"Q0\"\r\n: \"Z\" Calm 1\r\n" + Repeated("7\r\n", 25) + kMissingQuote +
           Repeated("Calx 1\r\n", 40),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("creastat.txt", kStats);
    dir.Write("creaques.txt", c.questions);
    ProgramRun text = Creacheck(dir.path());
    EXPECT_EQ(text.status, 1);
    const std::size_t closing = text.output.rfind("creacheck: .: ");
    ASSERT_NE(closing, std::string::npos) << text.output;
    const uint64_t warnings = NumberAt(text.output, closing + 14);
    const Counts counts = OfText(text.output);
    EXPECT_EQ(warnings, counts.shown + counts.not_shown) << text.output;
    if (c.warnings > 0) {
      EXPECT_EQ(warnings, c.warnings) << text.output;
    }

    ProgramRun json = Creacheck(dir.path(), {"--format=json"});
    EXPECT_EQ(json.status, 1);
    const Json document = Json::parse(json.output);
    EXPECT_EQ(document["summary"]["warnings"], warnings);
    EXPECT_EQ(document["summary"]["text"].get<std::string>() + "\n", text.output.substr(closing));
    const Counts in_json = OfJson(document);
    EXPECT_EQ(in_json.shown, counts.shown);
    EXPECT_EQ(in_json.not_shown, counts.not_shown);
  }
}

}  // namespace

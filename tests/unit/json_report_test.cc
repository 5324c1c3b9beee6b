// The JSON form of the report says what the text form says: every diagnostic and note in the
// same order with the same place and message, and the same closing line.
#include "checker/report/json_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "checker/checks/check.h"
#include "checker/report/diagnostics_text.h"
#include "checker/report/summary.h"
#include "tests/support/check_texts.h"

namespace {

using Json = nlohmann::ordered_json;

// The text lines a JSON document's diagnostics stand for.
std::string TextOf(const Json& document) {
  std::string text;
  // Entries are read as one flat list, so a note has to be an entry of its own, in its place after
  // the diagnostic it belongs to, for the rebuilt text to match.
  for (const Json& entry : document["diagnostics"]) {
    text += entry["file"].get<std::string>();
    // A diagnostic about a whole file has a null line and gives "file: error: message". The column
    // is read only under this check, because get<uint64_t> throws on null.
    if (!entry["line"].is_null()) {
      text += ":" + std::to_string(entry["line"].get<uint64_t>()) + ":" +
              std::to_string(entry["column"].get<uint64_t>());
    }
    text +=
        ": " + entry["severity"].get<std::string>() + ": " + entry["message"].get<std::string>();
    // The text ends a warning with its kind.
    if (entry["severity"] == "warning") text += " [-W" + entry["kind"].get<std::string>() + "]";
    text += "\n";
  }
  // The summary text is held without its line break, which is added back here to match
  // FormatSummary.
  return text + document["summary"]["text"].get<std::string>() + "\n";
}

struct Pair {
  const char* name;
  std::optional<std::string> stats;  // nothing: no stat file
  std::string questions;
};

TEST(JsonReportTest, SaysWhatTheTextSays) {
  const Pair pairs[] = {
      {"clean", "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n",
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n"},
      {"warnings and notes",
       "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nCat Fun Calm 3\r\n\x1a Eel Mood Calm 1",
       "? \"Q1\"\r\n: \"A\" Calm 1 Calmm 2 \"x\\\" y\"\r\n: \"B\" Bold 1\r\n? \"\"\r\n? "
       "\"Q3\"\r\n"},
      {"an error", "Cat Mood Calm 5x\r\n", "? \"Q1\"\r\n"},
      {"a missing file", std::nullopt, "? \"Q1\"\r\n"},
      {"repeats",
       std::string("Cat Mood Calm 5\r\n") +
           [] {
             // With the record before it this makes 31 records for the same creature, group and
             // stat: the first with 5, the other thirty with 4.
             std::string many;
             for (int i = 0; i < 30; ++i) many += "Cat Mood Calm 4\r\n";
             return many;
           }(),
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n"},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    checker::CheckResult result = testing_support::CheckTexts(pair.stats, pair.questions);
    // UTF-8 is asked for because JSON strings are UTF-8, and source lines are left out because
    // TextOf does not rebuild them.
    const std::string text =
        checker::FormatDiagnostics(result.Diagnostics(), result.files, checker::Charset::kUtf8,
                                   checker::SourceLines::kLeftOut) +
        checker::FormatSummary(result, "");
    Json document = Json::parse(checker::JsonReport(result, "", nullptr, nullptr));
    EXPECT_EQ(TextOf(document), text);
    // TextOf reads only the summary's sentence, so the numeric counts need their own comparison
    // with the result.
    EXPECT_EQ(document["summary"]["warnings"].get<uint64_t>(), result.warnings());
    EXPECT_EQ(document["summary"]["errors"].get<uint64_t>(), result.errors());
    EXPECT_EQ(document["files"]["stats"].get<std::string>(), "creastat.txt");
    EXPECT_EQ(document["files"]["questions"].get<std::string>(), "creaques.txt");
  }
}

TEST(JsonReportTest, TextsFromTheDataFilesAreUtf8) {
  checker::CheckResult result =
      testing_support::CheckTexts("\x8A\xAE\xE2 Mood Calm 5\r\n",  // Кот in code page 866
                                  "? \"Q1\"\r\n: \"A\" Calm 1 Calm 1 \x8A\xAE\xE2 2\r\n");
  Json document = Json::parse(checker::JsonReport(result, "", nullptr, nullptr));
  // An assertion, since the lines below index entry 0. The size of 1 also shows that giving Calm 1
  // twice in one answer brings no diagnostic.
  ASSERT_EQ(document["diagnostics"].size(), 1u);
  EXPECT_EQ(document["diagnostics"][0]["kind"], "unknown-stat-name");
  EXPECT_EQ(document["diagnostics"][0]["message"],
            "'Кот' is not a stat name, so it and the number after it are skipped");
}

// Counts are whole numbers in the document, the number of possible sheets too.
TEST(JsonReportTest, CountsAreWholeNumbers) {
  checker::CheckResult result =
      testing_support::CheckTexts("Cat Mood Calm 5\r\nDog Mood Bold 5\r\n",
                                  "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n? \"Q2\"\r\n: "
                                  "\"C\" Calm 1\r\n: \"D\" Bold 1\r\n");
  // This takes no result, only a number, so it relies on the tables the check above has just
  // filled and must come after it.
  const checker::BalanceReport report = checker::MeasureBalance(10);
  const std::string text = checker::JsonReport(result, "", nullptr, &report);
  // Two questions with two answers each give 2 * 2 = 4 sheets. The raw text is searched because a
  // parsed 4.0 would also read back as the integer 4.
  EXPECT_NE(text.find("\"possible\": 4,"), std::string::npos) << text;
  EXPECT_EQ(text.find(".0,"), std::string::npos) << text;
}

}  // namespace

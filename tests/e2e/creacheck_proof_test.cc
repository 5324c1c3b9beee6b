// The built creacheck's balance report on the pairs that random sheets and the search get
// wrong and the proof gets right: the plateau, where the proof finds the sheet for Rare that
// the built createst then makes Rare dominant on, and where every question matters; the tie,
// where it proves Twin dominant on no sheet and names Whale as what keeps it down; the same in
// the JSON document; and what it says of a creature when its time runs out first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/cp866.h"
#include "tests/support/proof_data.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::DataPair;
using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::TempDir;

// The pair's files in a folder of their own.
class PairDir {
 public:
  explicit PairDir(const DataPair& pair) {
    dir_.Write("creastat.txt", pair.stats);
    dir_.Write("creaques.txt", pair.questions);
  }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// Runs creacheck on the folder, from inside it, in a locale whose character set is not UTF-8.
ProgramRun Creacheck(const std::string& dir, std::vector<std::string> args) {
  ProgramOptions options;
  options.cwd = dir;
  options.args = std::move(args);
  options.args.push_back(dir);
  options.environment = {"LC_ALL=C"};
  options.capture_errors = true;
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

ProgramRun Createst(const std::string& dir, const std::string& keys) {
  ProgramOptions options;
  options.cwd = dir;
  options.input = keys;
  return testing_support::RunProgram(testing_support::CreatestPath(), options);
}

// The lines of text, split at every line feed, or at every CR LF with crlf.
std::vector<std::string> Lines(const std::string& text, bool crlf = false) {
  const std::string end = crlf ? "\r\n" : "\n";
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The one line that starts with start; fails the test unless there is exactly one.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start) {
  std::vector<std::string> found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
               [&](const std::string& line) { return StartsWith(line, start); });
  EXPECT_EQ(found.size(), 1u) << "lines starting '" << start << "'";
  return found.empty() ? std::string() : found[0];
}

// The line of creature name in the list of example sheets.
std::string SheetLine(const std::vector<std::string>& lines, const std::string& name) {
  const std::string heading = "A sheet that makes each creature dominant, as the keys typed:";
  auto at = std::find(lines.begin(), lines.end(), heading);
  EXPECT_NE(at, lines.end()) << "no list of sheets";
  if (at == lines.end()) return "";
  const std::vector<std::string> list(at + 1, std::find(at, lines.end(), std::string()));
  return LineStarting(list, name + " ");
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The line of the file (counted from 1) on which the record of creature name first appears.
int FirstRecordLine(const std::string& stats, const std::string& name) {
  const std::vector<std::string> lines = Lines(stats, /*crlf=*/true);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (StartsWith(lines[i], name + " ")) return static_cast<int>(i + 1);
  }
  ADD_FAILURE() << "no record of " << name;
  return 0;
}

const std::string kPlateauProofLine =
    "A proof then decided what the sheets left open, with a constraint solver over the answer "
    "walk and the verdict, given 30 s in all: of 1 creature, 1 found dominant, 0 dominant on no "
    "sheet, 0 unknown; of 60 questions that changed nothing on the sheets counted, 60 change the "
    "dominant creature on some sheet, 0 never do, 0 unknown.";

TEST(CreacheckProofTest, FindsTheSheetThatMakesRareDominantOnThePlateau) {
  const PairDir dir(testing_support::PlateauPair());
  const ProgramRun run = Creacheck(dir.path(), {"--balance", "--no-caret"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "creacheck: " + dir.path() +
                          ": 2 creatures, 2 stats in 1 group, 60 questions, 120 options: no "
                          "problems found");

  // Rare's sheet: an answer to each question, the second to between 1 and 9 of them.
  const std::string rare = SheetLine(lines, "Rare");
  const std::string keys = rare.substr(10, testing_support::kPlateauQuestions);
  EXPECT_EQ(rare, "Rare      " + keys + " (found by proof)");
  ASSERT_EQ(keys.find_first_not_of("12"), std::string::npos) << keys;
  const auto seconds = std::count(keys.begin(), keys.end(), '2');
  EXPECT_TRUE(seconds >= 1 && seconds <= 9) << keys;
  EXPECT_EQ(LineStarting(lines, "A proof then decided"), kPlateauProofLine);

  // Every question matters: no warning says otherwise, and each row says the proof found so.
  for (const std::string& line : lines) {
    EXPECT_FALSE(EndsWith(line, "[-Wquestion-never-matters]")) << line;
  }
  for (int q = 1; q <= testing_support::kPlateauQuestions; ++q) {
    const std::string number = std::to_string(q);
    const std::string text = "\"Q" + number + "\"";
    const std::string start = (q < 10 ? " " : "") + number + " " + text + " ";
    EXPECT_EQ(LineStarting(lines, start),
              start.substr(0, start.size() - 1) + std::string(10 - text.size(), ' ') +
                  "0    0.00%  (it does on some sheet: found by proof)");
  }

  // Typed into createst, the sheet makes Rare dominant.
  const ProgramRun interview = Createst(dir.path(), keys);
  EXPECT_EQ(interview.status, 0);
  const std::string dominant = std::string(runtime::Cp866("Доминирующий генотип: ").view());
  const std::string verdict = LineStarting(Lines(interview.output, /*crlf=*/true), dominant);
  const std::string percent = verdict.substr(std::min(verdict.size(), dominant.size() + 7));
  EXPECT_EQ(verdict, dominant + "Rare - " + percent) << interview.output;
  EXPECT_TRUE(percent.size() >= 2 && percent.back() == '%' &&
              percent.find_first_not_of("0123456789") == percent.size() - 1)
      << verdict;
}

TEST(CreacheckProofTest, ProvesTwinOfTheTieBlockedByWhale) {
  const DataPair pair = testing_support::TiePair();
  const PairDir dir(pair);
  const ProgramRun run = Creacheck(dir.path(), {"--balance", "--no-caret"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> lines = Lines(run.output);
  EXPECT_EQ(SheetLine(lines, "Twin"),
            "Twin      none: no answer sheet makes it dominant (proved): it never scores above "
            "Whale, which is listed before it");
  const std::string place =
      dir.path() + "/creastat.txt:" + std::to_string(FirstRecordLine(pair.stats, "Twin")) + ":1: ";
  EXPECT_EQ(LineStarting(lines, place),
            place +
                "warning: no answer sheet makes creature 'Twin' dominant (proved): it never "
                "scores above 'Whale', which is listed before it [-Wcreature-never-dominant]");
  EXPECT_EQ(LineStarting(lines, "A proof then decided"),
            "A proof then decided what the sheets left open, with a constraint solver over the "
            "answer walk and the verdict, given 30 s in all: of 1 creature, 0 found dominant, 1 "
            "dominant on no sheet, 0 unknown.");
}

// The JSON document's creature: how its sheet was found, and what the proof said.
TEST(CreacheckProofTest, TheJsonDocumentSaysWhatTheProofDecided) {
  using Json = nlohmann::ordered_json;
  struct Case {
    const char* name;
    DataPair pair;
    const char* creature;
    Json found_by;
    Json proof;
  };
  const Case cases[] = {
      {"plateau", testing_support::PlateauPair(), "Rare", "proof", {{"state", "yes"}}},
      {"tie",
       testing_support::TiePair(),
       "Twin",
       nullptr,
       {{"state", "no"}, {"blocking", "each-alone"}, {"blockers", {"Whale"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PairDir dir(c.pair);
    const ProgramRun text = Creacheck(dir.path(), {"--balance", "--no-caret"});
    const ProgramRun json = Creacheck(dir.path(), {"--balance", "--format=json"});
    EXPECT_EQ(json.status, text.status);
    const Json document = Json::parse(json.output);
    const Json* creature = nullptr;
    for (const Json& entry : document["balance"]["creatures"]) {
      if (entry["name"] == c.creature) creature = &entry;
    }
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ((*creature)["found_by"], c.found_by);
    EXPECT_EQ((*creature)["proof"], c.proof);
    EXPECT_EQ((*creature)["dominant"], 0);
    // The sheet found is the one the text shows.
    const std::string line = SheetLine(Lines(text.output), c.creature);
    if (c.found_by.is_null()) {
      EXPECT_TRUE((*creature)["example"].is_null());
    } else {
      EXPECT_EQ(line, std::string(c.creature) + "      " +
                          (*creature)["example"].get<std::string>() + " (found by proof)");
    }
  }
}

// A blend of two creatures in a large quiz, which the solver takes minutes over: with one
// second for the seventeen creatures that a thousand sheets and the search leave open (two of
// them passed over by the search, which their terms settle), it is unknown, and the summary
// counts it so.
TEST(CreacheckProofTest, SaysWhatTheTimeLeftUndecided) {
  const PairDir dir(testing_support::LargeQuizPair(1));
  const ProgramRun run =
      Creacheck(dir.path(), {"--balance", "1000", "--proof-time", "1", "--no-caret"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "");
  const std::vector<std::string> lines = Lines(run.output);
  EXPECT_EQ(SheetLine(lines, "C30"),
            "C30       unknown: none found among 1000 sheets played and 266 searched, and the "
            "proof's 1 s ran out before deciding it");
  // How many of the others it decided in the time depends on the machine.
  const std::string summary = LineStarting(lines, "A proof then decided");
  int found = -1, never = -1, unknown = -1;
  const std::string start =
      "A proof then decided what the sheets left open, with a constraint solver over the answer "
      "walk and the verdict, given 1 s in all: of 17 creatures, ";
  ASSERT_TRUE(StartsWith(summary, start)) << summary;
  ASSERT_EQ(std::sscanf(summary.c_str() + start.size(),
                        "%d found dominant, %d dominant on no sheet, %d unknown", &found, &never,
                        &unknown),
            3)
      << summary;
  EXPECT_EQ(summary, start + std::to_string(found) + " found dominant, " + std::to_string(never) +
                         " dominant on no sheet, " + std::to_string(unknown) + " unknown.");
  EXPECT_EQ(found + never + unknown, 17);
  EXPECT_GE(never, 2);
  EXPECT_GE(unknown, 1);
  // C28 and C29 have the levels of C5 and C17, listed before them: the search passed them over.
  EXPECT_EQ(LineStarting(lines, "The terms of"),
            "The terms of 2 creatures that no random sheet made dominant showed that no sheet "
            "can, so the proof took them without a search.");
  EXPECT_EQ(SheetLine(lines, "C28"),
            "C28       none: no answer sheet makes it dominant (proved): it never scores above "
            "C5, which is listed before it");
  const ProgramRun json =
      Creacheck(dir.path(), {"--balance", "1000", "--proof-time", "1", "--format=json"});
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json.output);
  for (const nlohmann::ordered_json& entry : document["balance"]["creatures"]) {
    const bool passed = entry["name"] == "C28" || entry["name"] == "C29";
    EXPECT_EQ(entry["search"]["state"] == "passed-over", passed) << entry.dump();
  }
}

}  // namespace

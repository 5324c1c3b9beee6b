// The progress line of a long balance report: shown only after the first second, rewritten in
// place and cleared at the end.
#include "checker/report/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

checker::Stage Stage(std::string_view what, uint64_t done, uint64_t total,
                     checker::LaterWork later = {}) {
  return checker::Stage{what, done, total, "answer sheets", later};
}

TEST(ProgressTest, TheLineTellsSheetsShareAndTimeLeft) {
  EXPECT_EQ(checker::ProgressText(Stage("played", 400, 1000), 2.0),
            "creacheck: played 400 of 1000 answer sheets (40%), about 3 s left");
  // Nothing done yet: no estimate; all done: none needed.
  EXPECT_EQ(checker::ProgressText(Stage("searched", 0, 50), 1.0),
            "creacheck: searched 0 of 50 answer sheets (0%)");
  EXPECT_EQ(checker::ProgressText(Stage("played", 50, 50), 1.0),
            "creacheck: played 50 of 50 answer sheets (100%)");
  // The work after the stage counts: units that cost what its own do, and timed stages.
  EXPECT_EQ(checker::ProgressText(Stage("played", 400, 1000, {1000, 0}), 2.0),
            "creacheck: played 400 of 1000 answer sheets (40%), about 8 s left");
  EXPECT_EQ(checker::ProgressText(Stage("played", 400, 1000, {0, 5}), 2.0),
            "creacheck: played 400 of 1000 answer sheets (40%), about 8 s left");
  EXPECT_EQ(checker::ProgressText(Stage("played", 50, 50, {50, 0}), 1.0),
            "creacheck: played 50 of 50 answer sheets (100%), about 1 s left");
  EXPECT_EQ(
      checker::ProgressText(checker::Stage{"decided", 3, 12, "creatures and questions", {}}, 3.0),
      "creacheck: decided 3 of 12 creatures and questions (25%), about 9 s left");
}

TEST(ProgressTest, ShownAfterASecondRewrittenInPlaceAndCleared) {
  double now = 10;
  std::string written;
  checker::ProgressLine line([&] { return now; }, [&](std::string_view text) { written += text; });
  line.Show(Stage("played", 100, 1000));
  now = 10.9;
  line.Show(Stage("played", 900, 1000));
  EXPECT_EQ(written, "");  // the report may yet end within its first second

  now = 12;
  line.Show(Stage("played", 500, 1000));
  EXPECT_EQ(written, "\rcreacheck: played 500 of 1000 answer sheets (50%), about 2 s left");
  written.clear();

  // A new stage times itself from its first report; a shorter line covers the longer one.
  line.Show(Stage("searched", 0, 100));
  now = 13;
  line.Show(Stage("searched", 50, 100));
  EXPECT_EQ(written, "\rcreacheck: searched 0 of 100 answer sheets (0%)" +
                         std::string(65 - 47, ' ') +
                         "\rcreacheck: searched 50 of 100 answer sheets (50%), about 1 s left");
  written.clear();

  line.Clear();
  EXPECT_EQ(written, "\r" + std::string(65, ' ') + "\r");
  written.clear();
  line.Clear();
  EXPECT_EQ(written, "");
}

TEST(ProgressTest, AQuickReportLeavesNothing) {
  double now = 0;
  std::string written;
  checker::ProgressLine line([&] { return now; }, [&](std::string_view text) { written += text; });
  now = 0.5;
  line.Show(Stage("played", 10, 20));
  line.Clear();
  EXPECT_EQ(written, "");
}

}  // namespace

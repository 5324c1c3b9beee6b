// The progress line of a long balance report: shown only after the first second, rewritten in
// place and cleared at the end.
#include "checker/report/progress_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgressTest, TheLineTellsSheetsShareAndTimeLeft) {
  EXPECT_EQ(checker::ProgressText("played", 400, 1000, 2.0),
            "creacheck: played 400 of 1000 answer sheets (40%), about 3 s left");
  // Nothing done yet: no estimate; all done: none needed.
  EXPECT_EQ(checker::ProgressText("searched", 0, 50, 1.0),
            "creacheck: searched 0 of 50 answer sheets (0%)");
  EXPECT_EQ(checker::ProgressText("played", 50, 50, 1.0),
            "creacheck: played 50 of 50 answer sheets (100%)");
}

TEST(ProgressTest, ShownAfterASecondRewrittenInPlaceAndCleared) {
  double now = 10;
  std::string written;
  checker::ProgressLine line([&] { return now; }, [&](std::string_view text) { written += text; });
  line.Show("played", 100, 1000);
  now = 10.9;
  line.Show("played", 900, 1000);
  EXPECT_EQ(written, "");  // the report may yet end within its first second

  now = 12;
  line.Show("played", 500, 1000);
  EXPECT_EQ(written, "\rcreacheck: played 500 of 1000 answer sheets (50%), about 2 s left");
  written.clear();

  // A new stage times itself from its first report; a shorter line covers the longer one.
  line.Show("searched", 0, 100);
  now = 13;
  line.Show("searched", 50, 100);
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
  line.Show("played", 10, 20);
  line.Clear();
  EXPECT_EQ(written, "");
}

}  // namespace

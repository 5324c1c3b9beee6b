// creacheck's JSON documents, whole and byte for byte, for a few small pairs: diagnostics with
// their notes and a file that cannot be read, the explanation of a sheet that Escape ends and
// of one that reaches the verdict (the chosen options numbered from 1), and the balance report
// when every sheet is played (no seed) and when random ones are (the seed and the search).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "checker/analysis/balance.h"
#include "checker/analysis/explanation.h"
#include "checker/checks/check.h"
#include "checker/proof/balance_proof.h"
#include "checker/report/json_report.h"
#include "runtime/byte_file.h"
#include "runtime/cp866.h"

namespace {

// Checks the pair in memory; a missing question file fails as a missing file does.
checker::CheckResult Check(const std::string& stats, const std::optional<std::string>& questions) {
  // CheckData asks this callback for the content of both files, so the names given here only label
  // the diagnostics. The callback captures by reference, which is enough because it is used during
  // the call.
  return checker::CheckData({"creastat.txt", "creaques.txt"}, [&](checker::DataFile file) {
    if (file == checker::DataFile::kStats) return runtime::FileImage::Of(stats);
    // This constructor takes a path, unlike Of, which takes the bytes. The folder does not exist,
    // so opening fails with the ordinary "File not found".
    if (!questions) return runtime::FileImage("no such folder/creaques.txt");
    return runtime::FileImage::Of(*questions);
  });
}

// A record is creature, group, stat and value. Three creatures share the one group Mood; Fox alone
// has both stats. The first name is stored in CP866, while the expected documents have it in
// UTF-8, so the conversion is tested as well.
const std::string kStats = std::string(runtime::Cp866("Кот Mood Calm 5\r\n")) +
                           "Dog Mood Bold 5\r\nFox Mood Calm 2\r\nFox Mood Bold 3\r\n";
// Two options times three make 6 possible sheets, few enough to check by hand. A sheet is written
// as its keys: "23" picks "bold" and then "c", which adds Calm 1 and Bold 3 in all.
const std::string kQuestions =
    "? \"Q1\"\r\n: \"calm\" Calm 2\r\n: \"bold\" Bold 2\r\n"
    "? \"Q2\"\r\n: \"a\" Calm 1\r\n: \"b\" Bold 1\r\n: \"c\" Calm 1 Bold 1\r\n";

TEST(JsonDocumentTest, DiagnosticsNotesAndAnUnreadableFile) {
  const checker::CheckResult warned =
      Check(kStats + "Dog Mood Bold 4\r\n", kQuestions + ": \"d\" Bold 1 7\r\n");
  // The note follows the warning it belongs to and is not counted, so four diagnostics make 3
  // warnings. The second argument is the label in the summary text. The two null pointers leave
  // out the "explain" and "balance" objects.
  EXPECT_EQ(checker::JsonReport(warned, "here", nullptr, nullptr), R"json({
  "files": {
    "stats": "creastat.txt",
    "questions": "creaques.txt"
  },
  "diagnostics": [
    {
      "file": "creastat.txt",
      "line": 5,
      "column": 1,
      "severity": "warning",
      "kind": "value-replaced",
      "message": "creature 'Dog' already has a value on stat 'Bold'; this record replaces it"
    },
    {
      "file": "creastat.txt",
      "line": 2,
      "column": 1,
      "severity": "note",
      "kind": "value-replaced",
      "message": "the earlier value"
    },
    {
      "file": "creaques.txt",
      "line": 4,
      "column": 1,
      "severity": "warning",
      "kind": "identical-options",
      "message": "options 2 and 4 of this question have the same effects: the player's choice between them changes nothing"
    },
    {
      "file": "creaques.txt",
      "line": 8,
      "column": 14,
      "severity": "warning",
      "kind": "stray-number",
      "message": "number '7' follows no stat name and is skipped"
    }
  ],
  "summary": {
    "warnings": 3,
    "errors": 0,
    "creatures": 3,
    "stats": 2,
    "groups": 1,
    "questions": 2,
    "options": 6,
    "text": "creacheck: here: 3 warnings"
  }
}
)json");

  const checker::CheckResult unreadable = Check(kStats, std::nullopt);
  // A failure of the whole file has no position, hence null for line and column. The stats file is
  // still read and counted. An empty label appears as "." in the summary text.
  EXPECT_EQ(checker::JsonReport(unreadable, "", nullptr, nullptr), R"json({
  "files": {
    "stats": "creastat.txt",
    "questions": "creaques.txt"
  },
  "diagnostics": [
    {
      "file": "creaques.txt",
      "line": null,
      "column": null,
      "severity": "error",
      "kind": "unreadable-file",
      "message": "File not found"
    }
  ],
  "summary": {
    "warnings": 0,
    "errors": 1,
    "creatures": 3,
    "stats": 2,
    "groups": 1,
    "questions": 0,
    "options": 0,
    "text": "creacheck: .: 1 error"
  }
}
)json");
}

TEST(JsonDocumentTest, TheExplanationOfASheetThatEscapeEnds) {
  const checker::CheckResult result = Check(kStats, kQuestions);
  // ExplainSheet receives the keys alone and works on the pair that Check has just loaded, so it
  // makes sense only after a successful load.
  ASSERT_TRUE(result.loaded);
  // The literal is split so that the "1" after Escape does not become part of the hex escape.
  // Escape is pressed at the second question and the "1" is never used: it appears in the sheet's
  // keys but not in those of the question.
  const checker::Explanation explanation = checker::ExplainSheet(
      "2\x1b"
      "1");
  EXPECT_EQ(checker::JsonReport(result, "", &explanation, nullptr), R"json({
  "files": {
    "stats": "creastat.txt",
    "questions": "creaques.txt"
  },
  "diagnostics": [],
  "summary": {
    "warnings": 0,
    "errors": 0,
    "creatures": 3,
    "stats": 2,
    "groups": 1,
    "questions": 2,
    "options": 5,
    "text": "creacheck: .: 3 creatures, 2 stats in 1 group, 2 questions, 5 options: no problems found"
  },
  "explain": {
    "keys": "2\u001b1",
    "questions": [
      {
        "number": 1,
        "listed": 2,
        "keys": "2",
        "chosen": 2,
        "chosen_text": "bold"
      },
      {
        "number": 2,
        "listed": 3,
        "keys": "\u001b",
        "chosen": null,
        "chosen_text": null
      }
    ],
    "end": "escape",
    "ended_at": 2,
    "output": ""
  }
}
)json");
}

TEST(JsonDocumentTest, TheExplanationOfAVerdictNumbersTheChosenOptionsFromOne) {
  const checker::CheckResult result = Check(kStats, kQuestions);
  ASSERT_TRUE(result.loaded);
  // "x" selects no option. It is listed among the keys of question 1, which goes on waiting until
  // "2" answers it.
  const checker::Explanation explanation = checker::ExplainSheet("x23");
  // The totals are Calm 1 and Bold 3, so the group's maximum is 3 and u is 1 * 5 / 3 = 1 and 3 * 5
  // / 3 = 5. Fox's own values scale the same way to k 3 and 5. Its terms match 5 - |k - u|: 3 for
  // Calm and 5 for Bold, 8 in all. The percentages first subtract the lowest score: the divisor is
  // 14 - 3 * 1 = 11, Fox gets 700 / 11 = 63 and Dog 400 / 11 = 36, both cut down. Accuracy may
  // exceed 100.
  EXPECT_EQ(checker::JsonReport(result, "", &explanation, nullptr), R"json({
  "files": {
    "stats": "creastat.txt",
    "questions": "creaques.txt"
  },
  "diagnostics": [],
  "summary": {
    "warnings": 0,
    "errors": 0,
    "creatures": 3,
    "stats": 2,
    "groups": 1,
    "questions": 2,
    "options": 5,
    "text": "creacheck: .: 3 creatures, 2 stats in 1 group, 2 questions, 5 options: no problems found"
  },
  "explain": {
    "keys": "x23",
    "questions": [
      {
        "number": 1,
        "listed": 2,
        "keys": "x2",
        "chosen": 2,
        "chosen_text": "bold"
      },
      {
        "number": 2,
        "listed": 3,
        "keys": "3",
        "chosen": 3,
        "chosen_text": "c"
      }
    ],
    "end": "verdict",
    "ended_at": null,
    "output": "Результаты обследования:\r\nТочность идентификации: 118%\r\nДоминирующий генотип: Fox - 63%\r\nВторичный генотип: Dog - 36%\r\nРекомендация: лечиться, и только лечиться!\r\nPress any key...\r\nTotal Кот score: 1\r\nTotal Dog score: 5\r\nTotal Fox score: 8\r\n",
    "profile": {
      "groups": [
        {
          "name": "Mood",
          "user_max": 3
        }
      ],
      "stats": [
        {
          "name": "Calm",
          "group": "Mood",
          "total": 1,
          "u": 1
        },
        {
          "name": "Bold",
          "group": "Mood",
          "total": 3,
          "u": 5
        }
      ]
    },
    "scores": [
      {
        "name": "Кот",
        "score": 1
      },
      {
        "name": "Dog",
        "score": 5
      },
      {
        "name": "Fox",
        "score": 8
      }
    ],
    "verdict": {
      "dominant": "Fox",
      "dominant_percent": 63,
      "secondary": "Dog",
      "secondary_percent": 36,
      "accuracy": 118
    },
    "dominant": {
      "creature": "Fox",
      "score": 8,
      "terms": [
        {
          "stat": "Calm",
          "value": 2,
          "max": 3,
          "k": 3,
          "u": 1,
          "term": 3
        },
        {
          "stat": "Bold",
          "value": 3,
          "max": 3,
          "k": 5,
          "u": 5,
          "term": 5
        }
      ]
    },
    "secondary": {
      "creature": "Dog",
      "score": 5,
      "terms": [
        {
          "stat": "Bold",
          "value": 5,
          "max": 5,
          "k": 5,
          "u": 5,
          "term": 5
        }
      ]
    },
    "figures": {
      "lowest": 1,
      "total": 14,
      "creature_count": 3,
      "zero_or_below": [],
      "percent_divisor": 11,
      "accuracy_divisor": 11,
      "accuracy": 118
    }
  }
}
)json");
}

TEST(JsonDocumentTest, TheBalanceOfEverySheetHasNoSeed) {
  const checker::CheckResult result = Check(kStats, kQuestions);
  ASSERT_TRUE(result.loaded);
  // The argument limits how many sheets are played. All 6 fit within 1000, so each is played once
  // and no random choice is involved.
  const checker::BalanceReport balance = checker::MeasureBalance(1000);
  ASSERT_TRUE(balance.exhaustive);
  // The dominant counts 3, 1 and 2 add up to the 6 sheets. Fox wins "21" and "23", Dog wins "22",
  // which leaves Кот the three that begin with 1. Changing question 1 therefore alters the verdict
  // from all 6 sheets, but question 2 matters only after a first answer of 2, hence 3. Each
  // creature was found by play, so the search has nothing to do, and the proof fields stay null
  // without DecideBalance.
  EXPECT_EQ(checker::JsonReport(result, "", nullptr, &balance), R"json({
  "files": {
    "stats": "creastat.txt",
    "questions": "creaques.txt"
  },
  "diagnostics": [],
  "summary": {
    "warnings": 0,
    "errors": 0,
    "creatures": 3,
    "stats": 2,
    "groups": 1,
    "questions": 2,
    "options": 5,
    "text": "creacheck: .: 3 creatures, 2 stats in 1 group, 2 questions, 5 options: no problems found"
  },
  "balance": {
    "exhaustive": true,
    "seed": null,
    "sheets": 6,
    "possible": 6,
    "no_dominant": 0,
    "creatures": [
      {
        "name": "Кот",
        "dominant": 3,
        "secondary": 0,
        "example": "11",
        "found_by": "play",
        "search": {
          "state": "not-needed",
          "scored": 0
        },
        "proof": null
      },
      {
        "name": "Dog",
        "dominant": 1,
        "secondary": 2,
        "example": "22",
        "found_by": "play",
        "search": {
          "state": "not-needed",
          "scored": 0
        },
        "proof": null
      },
      {
        "name": "Fox",
        "dominant": 2,
        "secondary": 4,
        "example": "21",
        "found_by": "play",
        "search": {
          "state": "not-needed",
          "scored": 0
        },
        "proof": null
      }
    ],
    "search": {
      "budget": 0,
      "starts": 0,
      "seed": 0
    },
    "proof": null,
    "questions": {
      "sheets": 6,
      "first": 6,
      "stride": 1,
      "table": [
        {
          "question": 1,
          "text": "Q1",
          "changed": 6,
          "proof": null
        },
        {
          "question": 2,
          "text": "Q2",
          "changed": 3,
          "proof": null
        }
      ]
    }
  }
}
)json");
}

TEST(JsonDocumentTest, TheBalanceOfRandomSheetsHasItsSeedAndTheSearch) {
  // Six sheets, four of them played; Twin has Dog's profile listed after it, so no sheet
  // makes it dominant, the search spends its budget and the proof says that Twin never
  // scores above Dog, nor above Fox, which both come before it.
  const checker::CheckResult result = Check(kStats + "Twin Mood Bold 5\r\n", kQuestions);
  ASSERT_TRUE(result.loaded);
  // Four is below the 6 possible sheets, so they are drawn at random. The byte-for-byte comparison
  // holds only because the seed is fixed; it appears as 1 in the document.
  checker::BalanceReport balance = checker::MeasureBalance(4);
  ASSERT_FALSE(balance.exhaustive);
  // Adds the proof results to the report in place, which is why the report is not const here and
  // why this must come between measuring and printing. The settings are the defaults, and their
  // time limit shows up as "seconds": 30.
  checker::DecideBalance(balance, checker::BalanceProofSettings{});
  // Dominant counts are now 1, 1 and 2 for the 4 sheets played. One of them, "12", begins with 1,
  // where question 2 cannot change the verdict, so that question counts 3 and question 1 counts 4.
  // Twin alone goes on to the search, which scores 4 sheets, its whole budget. "each-alone" means
  // that either blocker would be enough by itself to keep Twin from winning.
  EXPECT_EQ(checker::JsonReport(result, "", nullptr, &balance), R"json({
  "files": {
    "stats": "creastat.txt",
    "questions": "creaques.txt"
  },
  "diagnostics": [],
  "summary": {
    "warnings": 0,
    "errors": 0,
    "creatures": 4,
    "stats": 2,
    "groups": 1,
    "questions": 2,
    "options": 5,
    "text": "creacheck: .: 4 creatures, 2 stats in 1 group, 2 questions, 5 options: no problems found"
  },
  "balance": {
    "exhaustive": false,
    "seed": 1,
    "sheets": 4,
    "possible": 6,
    "no_dominant": 0,
    "creatures": [
      {
        "name": "Кот",
        "dominant": 1,
        "secondary": 0,
        "example": "12",
        "found_by": "play",
        "search": {
          "state": "not-needed",
          "scored": 0
        },
        "proof": null
      },
      {
        "name": "Dog",
        "dominant": 1,
        "secondary": 2,
        "example": "22",
        "found_by": "play",
        "search": {
          "state": "not-needed",
          "scored": 0
        },
        "proof": null
      },
      {
        "name": "Fox",
        "dominant": 2,
        "secondary": 2,
        "example": "21",
        "found_by": "play",
        "search": {
          "state": "not-needed",
          "scored": 0
        },
        "proof": null
      },
      {
        "name": "Twin",
        "dominant": 0,
        "secondary": 0,
        "example": null,
        "found_by": null,
        "search": {
          "state": "not-found",
          "scored": 4
        },
        "proof": {
          "state": "no",
          "blocking": "each-alone",
          "blockers": [
            "Dog",
            "Fox"
          ]
        }
      }
    ],
    "search": {
      "budget": 4,
      "starts": 1,
      "seed": 1
    },
    "proof": {
      "seconds": 30,
      "wraps": false
    },
    "questions": {
      "sheets": 4,
      "first": 4,
      "stride": 45,
      "table": [
        {
          "question": 1,
          "text": "Q1",
          "changed": 4,
          "proof": null
        },
        {
          "question": 2,
          "text": "Q2",
          "changed": 3,
          "proof": null
        }
      ]
    }
  }
}
)json");
}

}  // namespace

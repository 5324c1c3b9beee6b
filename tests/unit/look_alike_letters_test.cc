// The Latin letters that look like Cyrillic ones, pair by pair: each folds onto its twin and
// onto nothing else, every other byte stays as it is, and a stat name misspelt with the Latin
// twin is still found by did-you-mean, with the Latin letter named at its column.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "checker/checks/check.h"
#include "checker/checks/letters.h"
#include "checker/report/diagnostics_text.h"
#include "runtime/byte_file.h"
#include "runtime/cp866.h"

namespace {

struct Pair {
  char latin;
  std::string_view cyrillic;  // one code page 866 byte
};

// Written here as the letters look, not taken from the checker's table.
constexpr auto kA = runtime::Cp866("а"), kC = runtime::Cp866("с"), kE = runtime::Cp866("е"),
               kO = runtime::Cp866("о"), kP = runtime::Cp866("р"), kX = runtime::Cp866("х"),
               kY = runtime::Cp866("у"), kCapitalA = runtime::Cp866("А"),
               kCapitalB = runtime::Cp866("В"), kCapitalC = runtime::Cp866("С"),
               kCapitalE = runtime::Cp866("Е"), kCapitalH = runtime::Cp866("Н"),
               kCapitalK = runtime::Cp866("К"), kCapitalM = runtime::Cp866("М"),
               kCapitalO = runtime::Cp866("О"), kCapitalP = runtime::Cp866("Р"),
               kCapitalT = runtime::Cp866("Т"), kCapitalX = runtime::Cp866("Х");
const Pair kPairs[] = {
    {'a', kA},        {'c', kC},        {'e', kE},        {'o', kO},        {'p', kP},
    {'x', kX},        {'y', kY},        {'A', kCapitalA}, {'B', kCapitalB}, {'C', kCapitalC},
    {'E', kCapitalE}, {'H', kCapitalH}, {'K', kCapitalK}, {'M', kCapitalM}, {'O', kCapitalO},
    {'P', kCapitalP}, {'T', kCapitalT}, {'X', kCapitalX},
};

TEST(LookAlikeLettersTest, EachLatinTwinFoldsOntoItsCyrillicLetterAndNothingElseMoves) {
  for (const Pair& pair : kPairs) {
    ASSERT_EQ(pair.cyrillic.size(), 1u);
    EXPECT_EQ(checker::FoldedLetter(pair.latin), pair.cyrillic[0]) << pair.latin;
    EXPECT_TRUE(checker::IsLatinLetter(static_cast<uint8_t>(pair.latin))) << pair.latin;
    EXPECT_TRUE(checker::IsCyrillicLetter(static_cast<uint8_t>(pair.cyrillic[0]))) << pair.latin;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    bool twin = false;
    for (const Pair& pair : kPairs) twin = twin || pair.latin == c;
    if (!twin) {
      EXPECT_EQ(checker::FoldedLetter(c), c) << byte;
    }
  }
  std::string latin, cyrillic;
  for (const Pair& pair : kPairs) {
    latin.push_back(pair.latin);
    cyrillic += pair.cyrillic;
  }
  EXPECT_EQ(checker::FoldLookAlikes(latin + "bdz"), cyrillic + "bdz");
}

TEST(LookAlikeLettersTest, AStatNameMisspeltWithEachLatinTwinIsSuggested) {
  // The stat name holds the Cyrillic letter three times among letters without a twin (Ж), so
  // the word with the Latin twin is three edits away: only folding makes it a misspelling.
  constexpr auto kZhe = runtime::Cp866("Ж");
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(std::string(1, pair.latin));
    const std::string zhe(kZhe.view());
    const std::string name = std::string(pair.cyrillic) + zhe + std::string(pair.cyrillic) + zhe +
                             zhe + std::string(pair.cyrillic);
    std::string word = name;
    for (char& c : word) {
      if (c == pair.cyrillic[0]) c = pair.latin;
    }
    const std::string stats = "Cat Mood " + name + " 5\r\nDog Mood Bold 5\r\n";
    const std::string questions =
        "? \"Q\"\r\n: \"A\" " + name + " 1\r\n: \"B\" Bold 1 " + word + " 2\r\n";
    checker::CheckResult result =
        checker::CheckData({"creastat.txt", "creaques.txt"}, [&](checker::DataFile file) {
          return runtime::FileImage::Of(file == checker::DataFile::kStats ? stats : questions);
        });
    // The word starts at column 14 of line 3, after ": "B" Bold 1 ".
    const std::string twin = "'" + std::string(1, pair.latin) + "'";
    EXPECT_EQ(checker::FormatDiagnostics(result.Diagnostics(), result.files,
                                         checker::Charset::kCp866, checker::SourceLines::kLeftOut),
              "creaques.txt:3:14: warning: '" + word +
                  "' is not a stat name, so it and the number after it are skipped; did you "
                  "mean '" +
                  name + "'? (the " + twin + " at column 14, the " + twin +
                  " at column 16 and the " + twin +
                  " at column 19 are Latin letters) [-Wunknown-stat-name]\n");
  }
}

}  // namespace

// What an author writing a questionnaire in a UTF-8 editor meets, and where the messages lead:
// names shown in the encoding the file is in, the encoding told first with what follows from it
// held back, a missing value told on its own line, look-alike names matched to the name meant,
// warnings that say their kind and can be turned off, a quoted number with its fix and the
// check going on after it, one line for a question's identical options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checks/check.h"
#include "checker/report/diagnostics_text.h"
#include "runtime/code_page.h"
#include "runtime/cp866.h"
#include "tests/support/check_texts.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

using checker::Charset;
using checker::SourceLines;

std::string Printed(const checker::CheckResult& result, Charset charset = Charset::kUtf8) {
  return checker::FormatDiagnostics(result.Diagnostics(), result.files, charset,
                                    SourceLines::kLeftOut);
}

// The sample data, its question file as an author saves it from a UTF-8 editor.
checker::CheckResult SampleWithUtf8Questions() {
  const std::string data = testing_support::SourceDir() + "/data/";
  const std::string questions =
      runtime::Cp866ToUtf8(testing_support::ReadFile(data + "creaques.txt"));
  return testing_support::CheckTexts(testing_support::ReadFile(data + "creastat.txt"), questions);
}

TEST(AuthorMessagesTest, AnEncodingIsToldFirstAndWhatFollowsFromItIsHeldBack) {
  checker::CheckResult result = SampleWithUtf8Questions();
  const std::vector<checker::Diagnostic> diagnostics = result.Diagnostics();
  ASSERT_FALSE(diagnostics.empty());
  // The cause comes first; the stats no option moves and the creatures that never score, which
  // all follow from the stat names that no longer match, are only counted.
  EXPECT_EQ(diagnostics.front().cause, checker::Cause::kForeignEncoding);
  for (const checker::Diagnostic& d : diagnostics) {
    EXPECT_NE(d.cause, checker::Cause::kStatNeverMoved) << d.text.Bytes();
    EXPECT_NE(d.cause, checker::Cause::kCreatureNeverMoved) << d.text.Bytes();
    EXPECT_NE(d.cause, checker::Cause::kUnknownStatName) << d.text.Bytes();
  }
  ASSERT_FALSE(diagnostics.front().notes.empty());
  const std::string note = diagnostics.front().notes.back().text.Bytes();
  EXPECT_NE(note.find("more warnings, which may follow from the encoding"), std::string::npos)
      << note;
  // They still count.
  EXPECT_GT(result.warnings(), diagnostics.size());
}

TEST(AuthorMessagesTest, BothFilesInOneOtherEncodingStillShowWhatTheirNamesLeadTo) {
  // Both files saved in UTF-8, one stat name misspelt with a Latin letter: the names of the two
  // files still match each other, so the misspelling is told, in the names' own letters.
  const std::string data = testing_support::SourceDir() + "/data/";
  const std::string stats = runtime::Cp866ToUtf8(testing_support::ReadFile(data + "creastat.txt"));
  std::string questions = runtime::Cp866ToUtf8(testing_support::ReadFile(data + "creaques.txt"));
  const std::size_t at = questions.find("Смелость");
  ASSERT_NE(at, std::string::npos);
  questions.replace(at, std::string("Смелость").size(), "Смелоcть");  // a Latin c
  const checker::CheckResult result = testing_support::CheckTexts(stats, questions);
  const std::string printed = Printed(result);
  EXPECT_NE(printed.find("warning: 'Смелоcть' is not a stat name, so it and the number after it "
                         "are skipped; did you mean 'Смелость'?"),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("may follow from the encoding"), std::string::npos) << printed;
}

TEST(AuthorMessagesTest, NamesFromAFileInUtf8AreShownAsThemselves) {
  // A question file in UTF-8 whose effect names a stat the stat file spells otherwise.
  const std::string stats(runtime::Cp866("Кот Нрав Хитрость 5\r\n"));
  const std::string questions = "? \"Вопрос\"\r\n: \"Да\" Хитрость 1\r\n: \"Нет\" Сила 2\r\n";
  checker::CheckResult result = testing_support::CheckTexts(stats, questions);
  EXPECT_EQ(result.files.encodings[1], checker::ForeignEncoding::kUtf8);
  // The encoding's warning holds back the rest; shown, they quote the UTF-8 bytes decoded.
  result.list.Disable(checker::Cause::kForeignEncoding);
  const std::string utf8 = Printed(result, Charset::kUtf8);
  EXPECT_NE(utf8.find("'Сила' is not a stat name"), std::string::npos) << utf8;
  const std::string cp866 = Printed(result, Charset::kCp866);
  EXPECT_NE(cp866.find("'" + std::string(runtime::Cp866("Сила")) + "' is not a stat name"),
            std::string::npos)
      << cp866;
}

struct Case {
  const char* name;
  std::string stats;
  std::string questions;
  std::string expected;  // every line printed, in UTF-8
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kStats(
    runtime::Cp866("Кот Нрав Скорость 5\r\nКот Нрав Ум 4\r\n"
                   "Пёс Нрав Скорость 1\r\nПёс Нрав Ум 5\r\n"));
const std::string kQuestions(
    runtime::Cp866("? \"Вопрос\"\r\n: \"А\" Скорость 2\r\n"
                   ": \"Б\" Ум 2\r\n"));

std::vector<Case> Cases() {
  return {
      {"missing_value_takes_the_next_line",
       std::string(runtime::Cp866("Кот Нрав Скорость 5\r\nПёс Нрав Ум\r\nПёс Нрав Скорость 1\r\n")),
       kQuestions,
       "creastat.txt:2:1: error: record 'Пёс Нрав Ум' has no value on line 2: createst reads "
       "the next word, 'Пёс' on line 3, as its value, and it is not a valid integer\n"
       "creastat.txt:3:1: note: the word read as the value\n"},
      {"effect_value_on_the_next_line", kStats,
       std::string(runtime::Cp866("? \"Вопрос\"\r\n: \"А\" Скорость\r\n: \"Б\" Ум 2\r\n")),
       "creaques.txt:2:7: error: stat name 'Скорость' has no value on line 2: createst reads "
       "the next token, ':' on line 3, as its value, and it is not a valid integer\n"
       "creaques.txt:3:1: note: the token read as the value\n"},
      {"quoted_numbers_and_what_follows",
       std::string(runtime::Cp866("Кот Нрав Скорость \"5\"\r\nКот Нрав Ум 4\r\n"
                                  "Пёс Нрав Скорость 1\r\nПёс Нрав Ум 5\r\n")),
       std::string(runtime::Cp866("? \"Вопрос\"\r\n: \"А\" Скорость \"2\"\r\n"
                                  ": \"Б\" Ум 2 Скорсть 3\r\n")),
       "creastat.txt:1:19: error: '\"5\"' is not a valid integer value; write 5 without "
       "quotes\n"
       "creaques.txt:2:16: error: '\"2' is not a valid integer value; write 2 without quotes\n"
       "creaques.txt:3:12: warning: 'Скорсть' is not a stat name, so it and the number after it "
       "are skipped; did you mean 'Скорость'? [-Wunknown-stat-name]\n"},
      {"a_latin_letter_in_a_stat_name",
       std::string(runtime::Cp866("Кот Нрав Скорость 5\r\nКот Нрав Ум 4\r\n"
                                  "Пёс Нрав Cкорость 1\r\nПёс Нрав Ум 5\r\n")),
       kQuestions,
       "creastat.txt:3:1: warning: creature 'Пёс' has no value on stat 'Скорость', which "
       "options move, but one on 'Cкорость', which none moves: is that value meant for "
       "'Скорость'? [-Wcreature-without-value]\n"
       "creastat.txt:3:10: warning: stat name 'Cкорость' mixes Latin and Cyrillic letters: the "
       "'C' at column 10 is a Latin letter; did you mean 'Скорость'? [-Wmixed-letters]\n"
       "creastat.txt:3:10: warning: no option moves stat 'Cкорость', so creature values on it "
       "never count [-Wstat-never-moved]\n"},
      // The options' effects run into quoted texts: what that does to the whole questionnaire
      // is held back too.
      {"what_the_questionnaire_shows_after_a_missing_quote",
       "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n",
       "? \"Q1\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n? \"Q2\"\r\n: \"C\" Calm 1\r\n: \"D\" Calm "
       "1\r\n",
       "creaques.txt:1:3: warning: the closing quote of this text is probably missing: it runs "
       "over a line break into what looks like the next statement, and createst shows it as "
       "\"Q1 : A\" [-Wmissing-closing-quote]\n"
       "creaques.txt:2:1: note: the statement the text runs into\n"
       "creaques.txt:2:5: note: quoted text outside a question or an option is skipped\n"
       "creaques.txt:3:5: note: quoted text outside a question or an option is skipped\n"
       "creaques.txt:5:5: note: quoted text outside a question or an option is skipped\n"
       "creaques.txt:6:5: note: 6 more warnings after it, which may follow from the missing "
       "quote, are not shown; the last is here\n"
       "creaques.txt:1:3: note: 4 more warnings, which may follow from the missing quote (about "
       "what the questionnaire shows), are not shown\n"},
  };
}

class AuthorMessagesCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(AuthorMessagesCaseTest, LeadsToTheFix) {
  const Case& c = GetParam();
  EXPECT_EQ(Printed(testing_support::CheckTexts(c.stats, c.questions)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AuthorMessagesCaseTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(AuthorMessagesTest, AKindTurnedOffIsNeitherShownNorCounted) {
  std::string questions = "? \"Q\"\r\n";
  for (int o = 1; o <= 10; ++o)
    questions += ": \"O" + std::to_string(o) + "\" Calm " + std::to_string(o) + "\r\n";
  checker::CheckResult result = testing_support::CheckTexts("Cat Mood Calm 5\r\n", questions);
  EXPECT_EQ(result.warnings(), 1u);
  EXPECT_NE(Printed(result).find("[-Wkeys-past-nine]\n"), std::string::npos);
  result.list.Disable(checker::Cause::kKeysPastNine);
  EXPECT_EQ(result.warnings(), 0u);
  EXPECT_EQ(Printed(result), "");
  EXPECT_EQ(checker::ExitStatus(result.Diagnostics()), 0);
  // An error is no kind of warning: it stays.
  result.list.Disable(checker::Cause::kInvalidValue);
  checker::CheckResult broken = testing_support::CheckTexts("Cat Mood Calm x\r\n", questions);
  broken.list.Disable(checker::Cause::kInvalidValue);
  EXPECT_EQ(broken.errors(), 1u);
}

TEST(AuthorMessagesTest, SourceLinesShowTheColumnWithinBoundedExcerpts) {
  const std::string prefix(300, 'x');
  checker::CheckResult result = testing_support::CheckTexts(
      "Cat Mood Calm 5\r\n", "? \"Q\"\r\n: \"A\" Calm 1 " + prefix + " Calx 2 " + prefix + "\r\n");
  const std::string printed = checker::FormatDiagnostics(result.Diagnostics(), result.files,
                                                         Charset::kUtf8, SourceLines::kShown);
  // The line is cut around the column, "..." on both sides, and the caret sits under 'Calx'.
  const std::size_t line = printed.find("\n  ...");
  ASSERT_NE(line, std::string::npos) << printed;
  const std::size_t caret_line = printed.find('\n', line + 1);
  const std::string excerpt = printed.substr(line + 1, caret_line - line - 1);
  const std::string caret =
      printed.substr(caret_line + 1, printed.find('\n', caret_line + 1) - caret_line - 1);
  EXPECT_LE(excerpt.size(), checker::kExcerptColumns + 10);
  EXPECT_EQ(excerpt.substr(excerpt.size() - 3), "...");
  EXPECT_EQ(caret.back(), '^');
  EXPECT_EQ(excerpt.substr(caret.size() - 1, 4), "Calx");
}

}  // namespace

// The checker's diagnostics: each one, with its exact place, on a small pair of data files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "checker/checks/check.h"
#include "checker/checks/question_file_check.h"
#include "checker/checks/source_text.h"
#include "checker/checks/stat_file_check.h"
#include "checker/report/diagnostics_text.h"
#include "runtime/code_page.h"
#include "tests/support/check_texts.h"

namespace {

// A pair that gives nothing to say: both stats are moved, both creatures can win.
const std::string kStats = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
const std::string kQuestions = "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n";

// A text written here in UTF-8, as code page 866 bytes.
std::string Ru(std::string_view utf8) {
  // A converter is opened anew for each call, which keeps the function free of shared state; that
  // matters because kRuStats calls it while the globals are being initialised, before main runs.
  // Expected messages with Russian names go through here as well, so they are compared with the
  // output in the same bytes.
  std::optional<runtime::CodePageConverter> to_cp866 =
      runtime::CodePageConverter::Open(runtime::Conversion::kUtf8ToCp866);
  // Code page 866 holds each Cyrillic letter in one byte, while UTF-8 takes two. Columns count
  // bytes, so the expected columns hold only for converted text: in the line with "Мёд" the
  // unknown name starts at byte 9, but in UTF-8 it would start at byte 12. The string_view cannot
  // be altered, hence the copy handed to Convert.
  std::string pending(utf8), cp866;
  // When the converter did not open, the optional is empty and the result is an empty string;
  // dereferencing it unchecked would be undefined behaviour.
  if (to_cp866) to_cp866->Convert(pending, cp866);
  return cp866;
}

// A Russian pair with nothing to say, like kStats and kQuestions.
const std::string kRuStats = Ru("Кот Нрав Хитрость 5\r\nПёс Нрав Сила 5\r\n");

// One row of the table: the two data files as bytes and the complete output they must give. The
// expected text serves twice, since the test also works out the exit status from it, so a row
// needs no separate field for that.
struct Case {
  // Becomes the last part of the test's full name, so it has to be unique in the table and made of
  // letters, digits and underscores only; GoogleTest stops at registration otherwise.
  const char* name;
  std::optional<std::string> stats;      // nothing: the file is missing
  std::optional<std::string> questions;  // nothing: the file is missing
  std::string expected;                  // every line printed
};

// The lines line(from), line(from + 1), ... line(from + count - 1).
std::string Lines(int count, std::string (*line)(int), int from = 0) {
  // The callback is a plain function pointer, so only lambdas without captures convert to it.
  // Whatever varies from line to line has to come from the index.
  std::string text;
  for (int i = from; i < from + count; ++i) text += line(i);
  return text;
}

std::string N(int i) { return std::to_string(i); }

std::string TenthOption(int line) {
  return "creaques.txt:" + N(line) +
         ":1: warning: this is the 10th option of its question: the screen shows ' 10):' but its "
         "key is ':' (then ';', '<' and so on up the character codes), and typing \"10\" chooses "
         "option 1 [-Wkeys-past-nine]\n";
}

// One option that moves the stats S0 .. S(count-1).
std::string MovingEvery(int count) {
  // Question and option are both needed: an effect ahead of them would be dropped with a warning
  // of its own. The single option also leaves nothing to compare, so -Widentical-options stays out
  // of the expected output.
  std::string text = "? \"Q\"\r\n: \"A\"";
  for (int s = 0; s < count; ++s) text += " S" + std::to_string(s) + " 1";
  return text + "\r\n";
}

// Each row lists the whole output, including side effects of its mistake, such as the creature
// left without a moved stat when the stat table is full. Lines for creastat.txt come before those
// for creaques.txt, and warnings and errors within a file go by position. A note stays under the
// warning it explains, even when it points to an earlier line, as in the second row, where 2:5 is
// followed by 1:5.
std::vector<Case> Cases() {
  // Columns can be counted from the fixed shapes of the records. In "Cat Mood Calm 5" the creature
  // is at 1, the group at 5, the stat at 10 and the value at 15; in an option line with a
  // one-letter text the first stat is at 7 and its value at 12. The cut value shows the sum at
  // work: its 34 characters start at column 15, 32 of them are taken, and the remaining '05'
  // becomes a creature name at 15 + 32 = 47.
  std::vector<Case> cases = {
      {"clean", kStats, kQuestions, ""},

      // The stat file.
      {"stat_again_under_another_group", "Cat Mood Calm 5\r\nDog Fun Calm 3\r\nDog Mood Bold 5\r\n",
       kQuestions,
       "creastat.txt:2:5: warning: stat 'Calm' already belongs to group 'Mood'; group 'Fun' is "
       "ignored [-Wstat-in-other-group]\n"
       "creastat.txt:1:5: note: stat 'Calm' joined group 'Mood' here\n"},
      {"record_replaces_a_value", "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nCat Mood Calm 3\r\n",
       kQuestions,
       "creastat.txt:3:1: warning: creature 'Cat' already has a value on stat 'Calm'; this "
       "record replaces it [-Wvalue-replaced]\n"
       "creastat.txt:1:1: note: the earlier value\n"},
      {"value_32000", "Cat Mood Calm 5\r\nCat Mood Bold 32000\r\nDog Mood Bold 5\r\n", kQuestions,
       "creastat.txt:2:15: warning: value 32000 means \"no value\": this record counts as "
       "absent [-Wvalue-means-none]\n"},
      {"values_that_wrap",
       "Cat Mood Calm 429496730\r\nCat Mood Bold -429496729\r\nDog Mood Bold 5\r\n"
       "Eel Mood Bold -2147483648\r\n",
       kQuestions,
       "creastat.txt:1:15: warning: value 429496730 is beyond 429496729 in magnitude, so scores "
       "with it wrap around [-Wvalue-wraps]\n"
       "creastat.txt:4:15: warning: value -2147483648 is beyond 429496729 in magnitude, so "
       "scores with it wrap around [-Wvalue-wraps]\n"},
      {"text_after_ctrl_z", kStats + "\x1a\r\nEel Mood Calm 1\r\n", kQuestions,
       "creastat.txt:3:1: warning: Ctrl-Z ends the file here; the text after it is ignored "
       "[-Wtext-after-ctrl-z]\n"},
      {"only_blanks_after_ctrl_z", kStats + "\x1a\r\n", kQuestions, ""},
      {"incomplete_record", kStats + "Eel Mood\r\n", kQuestions,
       "creastat.txt:3:1: warning: incomplete record at the end of the file is ignored "
       "[-Wincomplete-record]\n"},
      {"record_without_value", kStats + "Eel Mood Calm", kQuestions,
       "creastat.txt:3:1: warning: record has no value before the end of the file; it is "
       "stored as 0 [-Wrecord-without-value]\n"},
      {"value_cut_after_32_characters",
       "Cat Mood Calm 5\r\nDog Mood Bold " + std::string(33, '0') + "5\r\n", kQuestions,
       "creastat.txt:2:15: warning: value is cut after 32 characters; the rest, '05', is read "
       "as the next creature name [-Wvalue-cut]\n"
       "creastat.txt:2:47: warning: incomplete record at the end of the file is ignored "
       "[-Wincomplete-record]\n"},
      {"creature_table_full",
       Lines(64, [](int i) { return "C" + N(i) + " Mood Calm 1\r\n"; }) +
           "Dog Mood Bold 5\r\nDog Mood Calm 2\r\n",
       kQuestions,
       "creastat.txt:65:1: warning: creature 'Dog' is dropped with all its records: the table "
       "already holds 64 creatures [-Wcreature-dropped]\n"},
      {"group_table_full", Lines(65, [](int i) { return "Cat G" + N(i) + " S" + N(i) + " 1\r\n"; }),
       MovingEvery(64),
       "creastat.txt:65:5: warning: group 'G64' is dropped: the table already holds 64 groups; "
       "so is stat 'S64', with all its records [-Wgroup-dropped]\n"},
      {"stat_table_full",
       // Eel is added, but its one record is dropped with the stat.
       Lines(257, [](int i) { return "Cat G S" + N(i) + " 1\r\n"; }) + "Eel G S256 2\r\n",
       MovingEvery(256),
       "creastat.txt:257:7: warning: stat 'S256' is dropped with all its records: the table "
       "already holds 256 stats [-Wstat-dropped]\n"
       "creastat.txt:258:1: warning: no option moves a stat of creature 'Eel', so it always "
       "scores 0 and is never dominant [-Wcreature-never-moved]\n"},
      {"stat_and_creature_that_no_option_moves", kStats + "Eel Mood Shy 2\r\n", kQuestions,
       "creastat.txt:3:1: warning: no option moves a stat of creature 'Eel', so it always scores "
       "0 and is never dominant [-Wcreature-never-moved]\n"
       "creastat.txt:3:10: warning: no option moves stat 'Shy', so creature values on it never "
       "count [-Wstat-never-moved]\n"},
      // After a value that is not an integer the check reads on, as createst does not.
      {"invalid_value", "Cat Mood Calm 5\r\nDog Mood Bold 5x\r\nEel Mood\r\n", kQuestions,
       "creastat.txt:2:15: error: '5x' is not a valid integer value\n"
       "creastat.txt:3:1: warning: incomplete record at the end of the file is ignored "
       "[-Wincomplete-record]\n"},
      {"missing_stat_file", std::nullopt, kQuestions, "creastat.txt: error: File not found\n"},

      // The question file: what the loader drops.
      {"option_before_the_first_question", kStats,
       ": \"A\" Calm 1\r\n? \"Q1\"\r\n: \"B\" Calm 1\r\n: \"C\" Bold 1\r\n",
       "creaques.txt:1:1: warning: option before the first question is dropped "
       "[-Woption-before-question]\n"
       "creaques.txt:1:7: warning: effect before the first option is dropped "
       "[-Weffect-before-option]\n"},
      {"effect_before_the_first_option", kStats,
       "? \"Q1\" Calm 1\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n",
       "creaques.txt:1:8: warning: effect before the first option is dropped "
       "[-Weffect-before-option]\n"},
      {"effect_before_its_question_s_first_option", kStats,
       kQuestions + "? \"Q2\" Bold 1\r\n: \"C\" Bold 1\r\n",
       "creaques.txt:4:8: warning: effect comes before the first option of its question, so it "
       "belongs to the last option of the question before "
       "[-Weffect-before-its-questions-option]\n"},
      {"question_table_full", kStats,
       kQuestions +
           Lines(
               256, [](int i) { return "? \"Q" + N(i) + "\"\r\n: \"A\" Calm " + N(i) + "\r\n"; },
               2),
       "creaques.txt:514:1: warning: question is dropped: the table already holds 256 "
       "questions; its options join the last stored question [-Wquestion-dropped]\n"},
      {"option_table_full", kStats,
       Lines(5,
             [](int q) {
               return "? \"Q" + N(q) + "\"\r\n" +
                      Lines(205, [](int i) { return ": \"O\" Calm " + N(i + 1) + " Bold 1\r\n"; });
             }),
       TenthOption(11) + TenthOption(217) + TenthOption(423) + TenthOption(629) + TenthOption(835) +
           "creaques.txt:1030:1: warning: option is dropped: the table already holds 1024 "
           "options; its effects join the last stored option [-Woption-dropped]\n"},
      {"effect_table_full", kStats,
       "? \"Q\"\r\n: \"A\"\r\n" + Lines(2049, [](int) { return std::string("Calm 1\r\n"); }) +
           ": \"B\"\r\n" + Lines(2048, [](int) { return std::string("Bold 1\r\n"); }),
       "creaques.txt:4100:1: warning: effect is dropped: the table already holds 4096 "
       "effects [-Weffect-dropped]\n"},

      // The question file: skipped tokens that look meant.
      {"unknown_word_and_number", kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1 Calmm 2 Clam 6\r\n: \"B\" Bold 1 Zzz 3 bold 4 Bo 5\r\n",
       "creaques.txt:2:14: warning: 'Calmm' is not a stat name, so it and the number after it "
       "are skipped; did you mean 'Calm'? [-Wunknown-stat-name]\n"
       "creaques.txt:2:22: warning: 'Clam' is not a stat name, so it and the number after it "
       "are skipped; did you mean 'Calm'? [-Wunknown-stat-name]\n"
       "creaques.txt:3:14: warning: 'Zzz' is not a stat name, so it and the number after it are "
       "skipped [-Wunknown-stat-name]\n"
       "creaques.txt:3:20: warning: 'bold' is not a stat name, so it and the number after it are "
       "skipped; did you mean 'Bold'? [-Wunknown-stat-name]\n"
       "creaques.txt:3:27: warning: 'Bo' is not a stat name, so it and the number after it are "
       "skipped [-Wunknown-stat-name]\n"},
      {"number_after_no_stat_name", kStats, "? \"Q1\"\r\n: \"A\" Calm 1 2\r\n: \"B\" Bold 1\r\n",
       "creaques.txt:2:14: warning: number '2' follows no stat name and is skipped "
       "[-Wstray-number]\n"},
      {"keywords_without_a_blank", kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n-B Bold 1\r\n? \"Q2\" ?Q3 ?\"Q4\"\r\n: \"C\" Bold 1\r\n",
       "creaques.txt:3:1: warning: '-B' is one word and is skipped; put a blank after '-' to "
       "start an option [-Wkeyword-joined]\n"
       "creaques.txt:4:8: warning: '?Q3' is one word and is skipped; put a blank after '?' to "
       "start a question [-Wkeyword-joined]\n"
       "creaques.txt:4:12: warning: '?\"Q4' is one word and is skipped; put a blank after '?' to "
       "start a question [-Wkeyword-joined]\n"},
      {"quoted_stat_name", kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1 \"Calm\" 2\r\n: \"B\" Bold 1 'Bold' 2\r\n",
       "creaques.txt:2:14: warning: quoted stat name \"Calm\" is not recognised; write 'Calm' "
       "without quotes [-Wquoted-stat-name]\n"
       "creaques.txt:3:14: warning: quoted stat name \"Bold\" is not recognised; write 'Bold' "
       "without quotes [-Wquoted-stat-name]\n"},
      {"quoted_text_outside_a_statement", kStats, kQuestions + "\"stray\"\r\n",
       "creaques.txt:4:1: warning: quoted text outside a question or an option is skipped "
       "[-Wquoted-text-outside]\n"},
      {"line_break_before_a_closing_quote", kStats,
       "? \"Q1\"\r\n: \"A\r\n\"\r\nCalm 1\r\n: \"B\" Bold 1 Calm 1\r\n",
       "creaques.txt:4:1: warning: quoted text ends with a line break, so 'C' after the closing "
       "quote is glued to it [-Wglued-after-quote]\n"
       "creaques.txt:4:2: warning: 'alm' is not a stat name, so it and the number after it are "
       "skipped; did you mean 'Calm'? [-Wunknown-stat-name]\n"},
      {"line_break_before_a_closing_quote_then_a_blank", kStats,
       "? \"Q1\"\r\n: \"A\r\n\" Calm 1\r\n: \"B\" Bold 1\r\n", ""},
      {"quote_never_closed", kStats, kQuestions + ": \"C Calm 1\r\n",
       "creaques.txt:4:3: warning: quote is never closed: the text runs to the end of the file "
       "[-Wquote-never-closed]\n"},
      {"comment_never_closed", kStats, kQuestions + "<note\r\n",
       "creaques.txt:4:1: warning: '<' is never closed by '>': the comment runs to the end of "
       "the file [-Wcomment-never-closed]\n"},
      {"text_that_is_a_stat_name", kStats, "? \"Q1\"\r\n: Calm 1\r\n: \"B\" Bold 1 Calm 1\r\n",
       "creaques.txt:2:3: warning: the text of this option is 'Calm', a stat name: is the text "
       "missing? [-Wtext-looks-missing]\n"
       "creaques.txt:2:8: warning: number '1' follows no stat name and is skipped "
       "[-Wstray-number]\n"},
      {"text_that_is_a_keyword", kStats, kQuestions + "?\r\n-\r\n",
       "creaques.txt:5:1: warning: the text of this question is '-', a keyword: is the text "
       "missing? [-Wtext-looks-missing]\n"},
      {"effect_value_that_wraps", kStats,
       "? \"Q1\"\r\n: \"A\" Calm 500000000\r\n: \"B\" Bold 1\r\n",
       "creaques.txt:2:12: warning: value 500000000 is beyond 429496729 in magnitude, so scores "
       "with it wrap around [-Wvalue-wraps]\n"},

      // Authors on UTF-8 systems.
      {"latin_letter_in_an_unknown_word", kRuStats,
       Ru("? \"Вопрос\"\r\n: \"А\" Хитрость 1\r\n: \"Б\" Сила 1\r\n? \"Ещё\"\r\n"
          ": \"Мёд\" Хитрoсть 2\r\n: \"В\" Сила 2\r\n"),
       Ru("creaques.txt:5:9: warning: 'Хитрoсть' is not a stat name, so it and the number after "
          "it are skipped; did you mean 'Хитрость'? (the 'o' at column 13 is a Latin letter) "
          "[-Wunknown-stat-name]\n")},
      {"look_alikes_make_a_name_near", kRuStats,
       Ru("? \"Вопрос\"\r\n: \"А\" Хитрость 1 Xитpocть 2\r\n: \"Б\" Сила 1\r\n"),
       Ru("creaques.txt:2:18: warning: 'Xитpocть' is not a stat name, so it and the number after "
          "it are skipped; did you mean 'Хитрость'? (the 'X' at column 18, the 'p' at column 21, "
          "the 'o' at column 22 and the 'c' at column 23 are Latin letters) "
          "[-Wunknown-stat-name]\n")},
      {"look_alikes_mixed_in", kRuStats,
       Ru("? \"Вопрос\"\r\n: \"А\" Хитрость 1 Хuтpоcть 2\r\n: \"Б\" Сила 1\r\n"),
       Ru("creaques.txt:2:18: warning: 'Хuтpоcть' is not a stat name, so it and the number after "
          "it are skipped; did you mean 'Хитрость'? (the 'u' at column 19, the 'p' at column 21 "
          "and the 'c' at column 23 are Latin letters) [-Wunknown-stat-name]\n")},
      {"names_mixing_latin_and_cyrillic",
       Ru("Kот Hрав Хитрость 5\r\nПёс Hрав Cилa 5\r\nПёс Hрав Strеngth 1\r\n"),
       Ru("? \"Вопрос\"\r\n: \"А\" Хитрость 1 Strеngth 1\r\n: \"Б\" Cилa 1\r\n"),
       Ru("creastat.txt:1:1: warning: creature name 'Kот' mixes Latin and Cyrillic letters: the "
          "'K' at column 1 is a Latin letter [-Wmixed-letters]\n"
          "creastat.txt:1:5: warning: group name 'Hрав' mixes Latin and Cyrillic letters: the 'H' "
          "at column 5 is a Latin letter [-Wmixed-letters]\n"
          "creastat.txt:2:10: warning: stat name 'Cилa' mixes Latin and Cyrillic letters: the 'C' "
          "at column 10 and the 'a' at column 13 are Latin letters [-Wmixed-letters]\n"
          "creastat.txt:3:10: warning: stat name 'Strеngth' mixes Latin and Cyrillic letters: the "
          "'е' at column 13 is a Cyrillic letter [-Wmixed-letters]\n")},
      {"text_in_utf_8", kStats, "? \"Вопрос\"\r\n: \"Да\" Calm 1\r\n: \"Нет\" Bold 1\r\n",
       "creaques.txt:1:3: warning: this text is written in UTF-8, not in code page 866, so "
       "createst shows it garbled; convert the file: iconv -f UTF-8 -t CP866 creaques.txt > "
       "creaques.txt.cp866 && mv creaques.txt.cp866 creaques.txt [-Wforeign-encoding]\n"},
      {"names_in_cp1251", "\xCA\xEE\xF2 Mood Calm 5\r\nDog Mood Bold 5\r\n", kQuestions,
       "creastat.txt:1:1: warning: this text is written in CP1251, not in code page 866, so "
       "createst shows it garbled; convert the file: iconv -f CP1251 -t CP866 creastat.txt > "
       "creastat.txt.cp866 && mv creastat.txt.cp866 creastat.txt [-Wforeign-encoding]\n"},
      {"closing_quote_missing", kRuStats,
       Ru("? \"Вы любите планировать?\r\n: \"Да\" Хитрость 3\r\n: \"Нет\" Сила 3\r\n"
          "? \"Спите днём?\"\r\n: \"Да\" Сила 2\r\n: \"Нет\" Хитрость 1\r\n"),
       // The stats that no option moves now, and the creatures that never score, only counted.
       Ru("creaques.txt:1:3: warning: the closing quote of this text is probably missing: it "
          "runs over a line break into what looks like the next statement, and createst shows "
          "it as \"Вы любите планировать? : Д\" [-Wmissing-closing-quote]\n"
          "creaques.txt:2:1: note: the statement the text runs into\n"
          "creaques.txt:6:7: note: quote is never closed: the text runs to the end of the file\n"
          "creaques.txt:5:6: note: 4 more warnings after it, which may follow from the missing "
          "quote, are not shown; the last is here\n"
          "creaques.txt:1:3: note: 4 more warnings, which may follow from the missing quote (about "
          "what the questionnaire shows), are not shown\n")},
      {"closing_quote_missing_before_an_effect", kStats,
       "? \"Q1\"\r\n: \"A\r\nCalm 1 \"\r\n: \"B\" Bold 1 Calm 1\r\n",
       "creaques.txt:2:3: warning: the closing quote of this text is probably missing: it runs "
       "over a line break into what looks like the next statement, and createst shows it as "
       "\"A Calm 1 \" [-Wmissing-closing-quote]\n"
       "creaques.txt:3:1: note: the statement the text runs into\n"},
      {"a_quoted_text_over_two_lines", kStats,
       "? \"Q1\"\r\n: \"A long\r\n  answer\" Calm 1\r\n: \"B\" Bold 1\r\n", ""},
      {"quote_closed_then_reopened_at_the_end", kStats, kQuestions + ": \"abc\"\"", ""},
      // The question file: what an interview never shows.
      {"empty_question_text", kStats, kQuestions + "? \"\"\r\n? \"Q3\"\r\n: \"C\" Calm 1\r\n",
       "creaques.txt:4:1: warning: empty question text ends the questionnaire; the question "
       "after it is never shown [-Wempty-question]\n"
       "creaques.txt:5:1: note: question \"Q3\" is never shown\n"},
      {"question_keyword_at_the_end", kStats, kQuestions + "?",
       "creaques.txt:4:1: warning: empty question text ends the questionnaire "
       "[-Wempty-question]\n"},
      {"empty_option_text_before_others", kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"\"\r\n: \"B\" Bold 1\r\n? \"Q2\"\r\n: \"C\" Bold 1\r\n"
       "? \"Q3\"\r\n? \"Q4\"\r\n: \"D\" Calm 1\r\n",
       "creastat.txt:2:1: warning: no option moves a stat of creature 'Dog', so it always scores "
       "0 and is never dominant [-Wcreature-never-moved]\n"
       "creastat.txt:2:10: warning: no option moves stat 'Bold', so creature values on it never "
       "count [-Wstat-never-moved]\n"
       "creaques.txt:3:1: warning: empty option text ends the listing: the options after it are "
       "never listed, nor are those of any later question [-Wempty-option]\n"
       "creaques.txt:5:1: note: question \"Q2\" loses its options\n"
       "creaques.txt:8:1: note: question \"Q4\" loses its options\n"},
      {"empty_option_text_last", kStats, kQuestions + ": \"\" Calm 2\r\n",
       "creaques.txt:4:1: warning: empty option text: this option is never listed "
       "[-Wempty-option]\n"},
      {"options_no_key_can_choose", kStats,
       "? \"Q\"\r\n" +
           Lines(209, [](int i) { return ": \"O" + N(i) + "\" Calm " + N(i + 1) + " Bold 1\r\n"; }),
       TenthOption(11) +
           "creaques.txt:209:1: warning: no key can choose this option or the one after it: keys "
           "choose only the first 207 options of a question [-Wunchoosable-option]\n"},
      {"options_every_key_can_choose", kStats,
       "? \"Q\"\r\n" +
           Lines(207, [](int i) { return ": \"O" + N(i) + "\" Calm " + N(i + 1) + " Bold 1\r\n"; }),
       TenthOption(11)},
      {"nine_options", kStats,
       "? \"Q\"\r\n" +
           Lines(9, [](int i) { return ": \"O" + N(i) + "\" Calm " + N(i + 1) + " Bold 1\r\n"; }),
       ""},
      {"identical_options", kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1 Calm 2\r\n: \"C\" Calm 1\r\n"
       ": \"D\" Bold 1 Calm 2\r\n: \"E\" Calm 2 Bold 1\r\n: \"F\" Calm 1 Calm 1\r\n"
       "? \"Q2\"\r\n: \"G\" Calm 1\r\n:\"H\"\r\n- \"I\"\r\n",
       "creaques.txt:1:1: warning: options 1 and 3 of this question have the same effects, as "
       "have options 2 and 4: the player's choice between them changes nothing "
       "[-Widentical-options]\n"
       "creaques.txt:8:1: warning: options 2 and 3 of this question have the same effects: the "
       "player's choice between them changes nothing [-Widentical-options]\n"},
      {"ten_options", kStats,
       "? \"Q\"\r\n" +
           Lines(10, [](int i) { return ": \"O" + N(i) + "\" Calm " + N(i + 1) + " Bold 1\r\n"; }),
       TenthOption(11)},

      // The question file: what would end an interview.
      {"invalid_effect_value", kStats, "? \"Q1\"\r\n: \"A\" Calm 1x\r\n: \"B\" Bold 1\r\n",
       "creaques.txt:2:12: error: '1x' is not a valid integer value\n"},
      {"delimiter_as_effect_value", kStats, "? \"Q1\"\r\n: \"A\" Calm = 1\r\n",
       "creaques.txt:2:12: error: '=' is not a valid integer value\n"},
      {"stat_name_at_the_end", kStats, kQuestions + "Calm",
       "creaques.txt:4:1: error: stat name 'Calm' has no value before the end of the file\n"},
      {"missing_question_file", kStats, std::nullopt, "creaques.txt: error: File not found\n"},
  };
  return cases;
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as Case. Without it a failing case would be shown as a dump of the object's bytes; the
// name is enough, as some texts run to thousands of lines.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Adds no state; it exists to bind the parameter type, so that GetParam() yields a Case.
class CheckerDiagnosticsTest : public ::testing::TestWithParam<Case> {};

// Runs the check on one row and compares the entire printed text, not just a part of it. A
// diagnostic that is extra, missing, moved or reordered therefore fails the row, and the rows that
// expect an empty text prove that the checker keeps quiet.
TEST_P(CheckerDiagnosticsTest, PrintsEachAtItsPlace) {
  const Case& c = GetParam();
  checker::CheckResult result = testing_support::CheckTexts(c.stats, c.questions);
  // The charset has to match the bytes that Ru() produces for the expected Russian names. Source
  // lines are left out, so the output holds nothing but the message lines that the table spells
  // out.
  EXPECT_EQ(checker::FormatDiagnostics(result.Diagnostics(), result.files, checker::Charset::kCp866,
                                       checker::SourceLines::kLeftOut),
            c.expected);
  // No output means 0, an error anywhere means 2, and warnings alone mean 1. The invalid_value row
  // has both an error and a warning and so expects 2. The search includes the colons and blanks
  // around the word, which matches the severity field both after a line and column and directly
  // after a file name, as in "creastat.txt: error: File not found".
  EXPECT_EQ(checker::ExitStatus(result.Diagnostics()),
            c.expected.empty()                                  ? 0
            : c.expected.find(": error: ") != std::string::npos ? 2
                                                                : 1);
}

// The prefix and the row's name combine to Cases/CheckerDiagnosticsTest.PrintsEachAtItsPlace/clean
// and the like, so a single row can be run with --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Cases, CheckerDiagnosticsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

TEST(SourceTextTest, CountsLinesAndByteColumnsFromOne) {
  checker::SourceText text(runtime::FileImage::Of("ab\r\n\r\ncd"));
  struct Expected {
    uint64_t offset, line, column;
  };
  const Expected cases[] = {
      {0, 1, 1},   {2, 1, 3},  // the CR of a CR LF is the last column of its line
      {3, 1, 4},   {4, 2, 1}, {6, 3, 1}, {7, 3, 2}, {8, 3, 3},  // the end of the text
      {100, 3, 3},
  };
  // The offset is streamed into each expectation because the loop gives no other sign of which row
  // failed.
  for (const Expected& e : cases) {
    checker::LineColumn at = text.At(e.offset);
    EXPECT_EQ(at.line, e.line) << e.offset;
    EXPECT_EQ(at.column, e.column) << e.offset;
  }
  EXPECT_EQ(checker::SourceText().At(0).line, 1u);
}

TEST(CheckerOffsetsTest, OffsetsBeyondTheBytesAreNeverRead) {
  // The checks index the file's bytes with the offsets the loaders give; an offset past the
  // end (a loader and a file out of step) must not read beyond the bytes.
  const checker::SourceText bytes(runtime::FileImage::Of("ab\"c"));
  // Both checks below write to this one list, so the loop at the end covers the question file and
  // the stat file together.
  checker::DiagnosticList out;
  checker::ForeignEncoding encoding{};
  // The check is called directly, without a loader, because a loader in step with its file would
  // not hand over such offsets. The text has only four bytes, with a quote at offset 2, so valid
  // offsets end at 4.
  checker::QuestionFileCheck questions(bytes, "creaques.txt", out, encoding);
  // The calls vary how the offsets go wrong. This one starts inside the text and ends outside it,
  // the next two lie wholly outside, and in the last, OptionRead, every number is in range but the
  // final pair, 3 and 2, runs backwards, so a length computed from it without a check would wrap
  // around if unsigned.
  questions.TokenSkipped("\"x", 3, 1000);
  questions.TokenSkipped("\"x", 1000, 2000);
  questions.QuestionRead(500, "\"q", 600, 700);
  questions.OptionRead(2, "\"o", 3, 2);
  checker::StatFileCheck stats(bytes, "creastat.txt", out, encoding);
  // The stat check gets the same treatment through one complete record: its names at offsets far
  // past the four bytes, then the record itself with negative indices, then the end of the file.
  stats.RecordNames("Cat", 900, "Mood", 950, "Calm", 990);
  stats.RecordAdded(-1, -1, 5);
  stats.Finish();
  // The calls above must first of all return without touching memory outside the text. What they
  // reported is then held to a place for the whole file or an offset of at most 1000, the largest
  // start passed in; 2000 was given only as an end and must not turn up as a place.
  for (const checker::Diagnostic& d : out.Sorted()) {
    EXPECT_TRUE(d.place.offset == checker::kWholeFile || d.place.offset <= 1000) << d.text.Bytes();
  }
}

}  // namespace

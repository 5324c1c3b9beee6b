// The built creacheck program: its command line, exit statuses and output, the sample data,
// and the answer sheets of its balance report typed into the built createst.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "checker/program/arguments.h"
#include "runtime/code_page.h"
#include "runtime/cp866.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_data.h"
#include "tests/support/test_files.h"

namespace {

using testing_support::ProgramOptions;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::SourceDir;
using testing_support::TempDir;

// Runs creacheck in a locale whose character set is not UTF-8, so that texts from the data
// files are written as stored, unless the test sets LC_ALL itself.
ProgramRun Creacheck(const std::string& cwd, std::vector<std::string> args = {},
                     std::vector<std::string> environment = {"LC_ALL=C"}) {
  // With no folder among args, creacheck checks cwd itself, which is why the closing line in most
  // expectations reads "creacheck: .:". A caller that passes environment replaces the LC_ALL=C
  // default rather than adding to it. Standard error is captured so that complaints about the
  // command line can be compared apart from the report.
  ProgramOptions options;
  options.cwd = cwd;
  options.args = std::move(args);
  options.environment = std::move(environment);
  options.capture_errors = true;
  return testing_support::RunProgram(testing_support::CreacheckPath(), options);
}

// Calm and Bold are two stats of the one group Mood, and each creature has its own. Many expected
// texts depend on these exact lines.
const char kStats[] = "Cat Mood Calm 5\r\nDog Mood Bold 5\r\n";
// Key 1 gives a point to Calm and key 2 a point to Bold, so sheet "1" makes Cat dominant and sheet
// "2" makes Dog dominant. A change here must be carried into kClean and kBothWin.
const char kQuestions[] = "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n";

// Taken from the program's own text, so the cases that use it check when and on which stream the
// usage is printed, and need no edit when its wording changes.
const std::string kUsage(checker::kUsage);
// The counts follow from kStats and kQuestions: Cat and Dog, Calm and Bold in Mood, and one
// question with options A and B.
const std::string kClean =
    "creacheck: .: 2 creatures, 2 stats in 1 group, 1 question, 2 options: no problems found\n";

// The balance report on kStats and kQuestions, after the closing line.
const std::string kBothWin =
    "\n"
    "Outcome balance over all 2 answer sheets\n"
    "\n"
    "creature    dominant   secondary\n"
    "Cat       1   50.00%  0    0.00%  ####################\n"
    "Dog       1   50.00%  0    0.00%  ####################\n"
    "no dominant creature on 0 sheets (0.00%)\n"
    "\n"
    "A sheet that makes each creature dominant, as the keys typed:\n"
    "Cat       1\n"
    "Dog       2\n"
    "\n"
    "How often another answer to a question changes the dominant creature, over "
    "all 2 sheets:\n"
    "\n"
    "question      sheets\n"
    "1 \"Q1\"    2  100.00%  ####################\n";

// A question of ten options on kStats.
const std::string kTenOptions = [] {
  std::string text = "? \"Q\"\r\n";
  for (int o = 1; o <= 10; ++o) {
    text += ": \"O" + std::to_string(o) + "\" Calm " + std::to_string(o) + " Bold 1\r\n";
  }
  return text;
}();

// The balance of a questionnaire of one question with one option, on which Cat beats Dog.
const std::string kOnlySheet =
    "Outcome balance over the only answer sheet\n"
    "\n"
    "creature    dominant   secondary\n"
    "Cat       1  100.00%  0    0.00%  ####################\n"
    "Dog       0    0.00%  1  100.00%\n"
    "no dominant creature on 0 sheets (0.00%)\n"
    "\n"
    "A sheet that makes each creature dominant, as the keys typed:\n"
    "Cat       1\n"
    "Dog       none: no answer sheet makes it dominant (every sheet played): it never scores "
    "above Cat, which is listed before it\n"
    "\n"
    "A proof then decided what the sheets left open, with a constraint solver over the answer "
    "walk and the verdict, given 30 s in all: of 1 creature, 0 found dominant, 1 dominant on no "
    "sheet, 0 unknown.\n"
    "\n"
    "How often another answer to a question changes the dominant creature, on the only sheet:\n"
    "\n"
    "question      sheets\n"
    "1 \"Q1\"    0    0.00%  (it never does: proved)\n";
// The warnings of that sheet's report.
const std::string kOnlySheetDog =
    "creastat.txt:2:1: warning: no answer sheet makes creature 'Dog' dominant (every sheet "
    "played): it never scores above 'Cat', which is listed before it "
    "[-Wcreature-never-dominant]\n";
// Expected after the warning about Dog and before any warning further down creaques.txt: in
// balance_after_warnings this one at 1:1 precedes the stray number at 2:21. The order is by place
// in the files, with creastat.txt first.
const std::string kOnlySheetQuestion =
    "creaques.txt:1:1: warning: another answer to this question never changes the dominant "
    "creature on any answer sheet (proved) [-Wquestion-never-matters]\n";

// One run of creacheck in a fresh folder: the two files to write there, the arguments, and the
// exact result. A null file pointer means the file does not exist, which is not the same as an
// empty file.
struct StatusCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores; GoogleTest stops the program otherwise.
  const char* name;
  const char* stats;      // nullptr: no file
  const char* questions;  // nullptr: no file
  // The test adds --no-caret after these.
  std::vector<std::string> args;
  // 0 when there is nothing to report, 1 when there are warnings only, 2 when there is an error in
  // the data or on the command line.
  int status;
  std::string output;       // exact
  std::string errors = {};  // what goes to standard error, exact
};

// Every case, named as a test can be.
std::vector<StatusCase> StatusCases() {
  // Columns in the expected places count from 1. In the line : "B" Bold 1 2 the stat name starts
  // at column 7, its value is at 12 and the stray 2 at 14, hence 3:14. The pointers from
  // kTenOptions.c_str() stay valid because that string lives as long as the program and is
  // constant.
  return {
      {"nothing_to_say", kStats, kQuestions, {}, 0, kClean},
      {"nothing_to_say_quietly", kStats, kQuestions, {"-q"}, 0, ""},
      {"a_warning",
       kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\" Bold 1 2\r\n",
       {},
       1,
       "creaques.txt:3:14: warning: number '2' follows no stat name and is skipped "
       "[-Wstray-number]\n"
       "creacheck: .: 1 warning\n"},
      {"a_warning_quietly",
       kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\" Bold 1 2\r\n",
       {"--quiet"},
       1,
       "creaques.txt:3:14: warning: number '2' follows no stat name and is skipped "
       "[-Wstray-number]\n"},
      {"an_error",
       kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold one\r\n",
       {},
       2,
       "creaques.txt:3:12: error: 'one' is not a valid integer value\n"
       "creacheck: .: 1 error\n"},
      {"a_missing_file",
       nullptr,
       kQuestions,
       {},
       2,
       "creastat.txt: error: File not found\ncreacheck: .: 1 error\n"},
      {"a_missing_folder",
       kStats,
       kQuestions,
       {"elsewhere"},
       2,
       "elsewhere/creastat.txt: error: File not found\ncreacheck: elsewhere: 1 error\n"},
      // A warning turned off neither shows nor counts: quiet and clean.
      {"a_kind_turned_off", kStats, kTenOptions.c_str(), {"-q", "-Wno-keys-past-nine"}, 0, ""},
      {"a_kind_left_on",
       kStats,
       kTenOptions.c_str(),
       {"-q", "-Wno-value-replaced"},
       1,
       "creaques.txt:11:1: warning: this is the 10th option of its question: the screen shows "
       "' 10):' but its key is ':' (then ';', '<' and so on up the character codes), and typing "
       "\"10\" chooses option 1 [-Wkeys-past-nine]\n"},
      {"an_unknown_kind",
       kStats,
       kQuestions,
       {"-Wno-frobnicate"},
       2,
       "",
       "creacheck: unknown warning kind 'frobnicate' in -Wno-frobnicate: each warning ends with "
       "its kind, and man creacheck lists them\n"},
      {"an_error_is_no_kind",
       kStats,
       kQuestions,
       {"-Wno-invalid-value"},
       2,
       "",
       "creacheck: 'invalid-value' is an error, which cannot be turned off\n"},
      // Quiet means the diagnostics only: nothing at all on clean data.
      {"balance_quietly_on_clean_data", kStats, kQuestions, {"-q", "--balance"}, 0, ""},
      // After --balance, a word that names a folder is the folder.
      {"a_folder_after_balance", kStats, kQuestions, {"--balance", "."}, 0, kClean + kBothWin},
      {"balance_with_every_creature_dominant_somewhere",
       kStats,
       kQuestions,
       {"--balance"},
       0,
       kClean + kBothWin},
      {"balance_with_a_creature_never_dominant",
       "Cat Mood Calm 5\r\nDog Mood Calm 5\r\n",
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n",
       {"--balance", "10"},
       1,
       kOnlySheetDog + kOnlySheetQuestion + "creacheck: .: 2 warnings\n\n" + kOnlySheet},
      {"balance_after_warnings",
       kStats,
       "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1 2\r\n",
       {"--balance"},
       1,
       kOnlySheetDog + kOnlySheetQuestion +
           "creaques.txt:2:21: warning: number '2' follows no stat name and is skipped "
           "[-Wstray-number]\n"
           "creacheck: .: 3 warnings\n"
           "\n" +
           kOnlySheet},
      {"balance_with_a_question_that_never_matters",
       "Cat Mood Calm 5\r\nDog Mood Bold 5\r\nEel Shy Shy 5\r\n",
       "? \"Q1\"\r\n: \"A\" Calm 1\r\n: \"B\" Bold 1\r\n? \"Q2\"\r\n: \"C\" Shy 1\r\n: \"D\" Shy "
       "2\r\n",
       {"--balance", "--jobs", "3"},
       1,
       "creastat.txt:3:1: warning: no answer sheet makes creature 'Eel' dominant (every sheet "
       "played): it never ranks before all of 'Cat' and 'Dog' at once, and no fewer creatures "
       "keep it from being dominant [-Wcreature-never-dominant]\n"
       "creaques.txt:4:1: warning: another answer to this question never changes the dominant "
       "creature on any answer sheet (proved) [-Wquestion-never-matters]\n"
       "creacheck: .: 2 warnings\n"
       "\n"
       "Outcome balance over all 4 answer sheets\n"
       "\n"
       "creature    dominant   secondary\n"
       "Cat       2   50.00%  0    0.00%  ####################\n"
       "Dog       2   50.00%  0    0.00%  ####################\n"
       "Eel       0    0.00%  4  100.00%\n"
       "no dominant creature on 0 sheets (0.00%)\n"
       "\n"
       "A sheet that makes each creature dominant, as the keys typed:\n"
       "Cat       11\n"
       "Dog       21\n"
       "Eel       none: no answer sheet makes it dominant (every sheet played): it never ranks "
       "before all of Cat and Dog at once, and no fewer creatures keep it from being dominant\n"
       "\n"
       "A proof then decided what the sheets left open, with a constraint solver over the answer "
       "walk and the verdict, given 30 s in all: of 1 creature, 0 found dominant, 1 dominant on "
       "no sheet, 0 unknown.\n"
       "\n"
       "How often another answer to a question changes the dominant creature, over all 4 "
       "sheets:\n"
       "\n"
       "question      sheets\n"
       "1 \"Q1\"    4  100.00%  ####################\n"
       "2 \"Q2\"    0    0.00%  (it never does: proved)\n"},
      {"no_balance_after_an_error",
       kStats,
       "? \"Q1\"\r\n: \"A\" Calm\r\n",
       {"--balance"},
       2,
       "creaques.txt:2:7: error: stat name 'Calm' has no value before the end of the file\n"
       "creacheck: .: 1 error\n"},
      {"an_unknown_option",
       kStats,
       kQuestions,
       {"--frobnicate"},
       2,
       "",
       "creacheck: unknown option --frobnicate\n" + kUsage},
      {"two_folders",
       kStats,
       kQuestions,
       {"a", "b"},
       2,
       "",
       "creacheck: more than one folder given\n" + kUsage},
      {"no_sheets",
       kStats,
       kQuestions,
       {"--balance", "0"},
       2,
       "",
       "creacheck: the number of answer sheets must be at least 1\n"},
      {"too_many_sheets",
       kStats,
       kQuestions,
       {"--balance", "1000000000000000000"},
       2,
       "",
       "creacheck: 1000000000000000000 answer sheets are too many: the most --balance takes is "
       "1000000000000\n"},
      {"a_word_after_balance",
       kStats,
       kQuestions,
       {"--balance", "abc"},
       2,
       "",
       "creacheck: --balance takes a number of answer sheets, not 'abc'\n"
       "(nor is there a folder abc to check)\n"},
      {"help", kStats, kQuestions, {"--help"}, 0, kUsage},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatusCase. With it a failure shows the case's name instead of a dump of the struct's bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// Holds no state of its own: each case gets its folder inside the test body, so cases can run
// alone or in any order.
class CreacheckStatusTest : public ::testing::TestWithParam<StatusCase> {};

// The files are written in a folder of their own, where creacheck runs.
TEST_P(CreacheckStatusTest, ExitStatusSaysWhetherThereIsAnythingToSay) {
  const StatusCase& c = GetParam();
  TempDir dir;
  // Skipping the write leaves the file out altogether, which a_missing_file relies on to get "File
  // not found".
  if (c.stats != nullptr) dir.Write("creastat.txt", c.stats);
  if (c.questions != nullptr) dir.Write("creaques.txt", c.questions);
  // The source lines under the diagnostics are the layout's, tested with the examples.
  std::vector<std::string> args = c.args;
  // Goes last, so in cases that end in --balance it follows that option directly. It is not taken
  // for the number of sheets: those cases still expect the default report.
  args.push_back("--no-caret");
  ProgramRun run = Creacheck(dir.path(), args);
  EXPECT_EQ(run.status, c.status);
  // The whole stream is compared, so a stray blank line or a changed order of warnings fails too.
  EXPECT_EQ(run.output, c.output);
  // Cases that leave errors out expect standard error to be empty, so a report that went to the
  // wrong stream would fail here as well as above.
  EXPECT_EQ(run.errors, c.errors);
}

// StatusCases() is defined above and builds its texts from the constants before it. Objects in one
// source file are initialized from top to bottom, so those strings must stay above this line.
INSTANTIATE_TEST_SUITE_P(Cases, CreacheckStatusTest, ::testing::ValuesIn(StatusCases()),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                           // Gives each test a readable name ending, such as a_warning_quietly, in
                           // place of an index that would shift when a case is inserted.
                           return std::string(info.param.name);
                         });

TEST(CreacheckTest, NamesTheFilesOfTheFolderGiven) {
  TempDir dir;
  dir.Write("creastat.txt", kStats);
  dir.Write("creaques.txt", "? \"Q1\"\r\n: \"A\" Calm 1 Bold 1\r\n: \"B\" Bold 1 2\r\n");
  // Runs from another folder, so the diagnostics have to carry the folder's path. The argument
  // ends in a slash on purpose: file names must get one slash, not two, while the closing line
  // repeats the folder as typed.
  ProgramRun run = Creacheck(SourceDir(), {dir.path() + "/", "--no-caret"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, dir.path() +
                            "/creaques.txt:3:14: warning: number '2' follows no stat name and is "
                            "skipped [-Wstray-number]\ncreacheck: " +
                            dir.path() + "/: 1 warning\n");
}

TEST(CreacheckTest, ReportsAFileThatIsAFolder) {
  TempDir dir;
  dir.Write("creastat.txt", kStats);
  // The name exists but cannot be read as a file, and the message must differ from the one for a
  // file that does not exist. Mode 0755 leaves the folder itself open, so permissions are not the
  // cause.
  ASSERT_EQ(mkdir(dir.File("creaques.txt").c_str(), 0755), 0);
  ProgramRun run = Creacheck(dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "creaques.txt: error: File access denied\ncreacheck: .: 1 error\n");
}

TEST(CreacheckTest, TheSampleDataPassesAndEveryCreatureCanWin) {
  ProgramRun check = Creacheck(SourceDir() + "/data");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.output,
            "creacheck: .: 10 creatures, 17 stats in 4 groups, 22 questions, 96 options: no "
            "problems found\n");

  // The random sheets of a shorter report are the first sheets of a longer one, so what is
  // found here is found by the default report too.
  ProgramRun balance = Creacheck(SourceDir() + "/data", {"--balance", "100000"});
  // Status 0 also says that the balance gave no warning: a creature that is never dominant or a
  // question that never matters would make it 1.
  EXPECT_EQ(balance.status, 0);
  // A creature without a sheet has "none: ..." in place of its keys. The whole output is searched,
  // so the word may not occur in it anywhere else.
  EXPECT_EQ(balance.output.find("none"), std::string::npos) << balance.output;
  const std::string heading = "as the keys typed:\n";
  std::size_t at = balance.output.find(heading);
  // Stops the test here, because the loop below would otherwise start from a meaningless position.
  ASSERT_NE(at, std::string::npos) << balance.output;

  // Each sheet typed into createst makes its creature dominant.
  constexpr auto kDominant = runtime::Cp866("Доминирующий генотип: ");
  // Counted so that a loop that ends early, or never runs, cannot pass unnoticed.
  int creatures = 0;
  // Walks the list line by line from just after the heading. The empty line that closes the list
  // ends the loop.
  for (at += heading.size(); at < balance.output.size() && balance.output[at] != '\n';) {
    std::size_t end = balance.output.find('\n', at);
    std::string line = balance.output.substr(at, end - at);
    at = end + 1;
    // The name ends at the first blank and the keys start at the next character that is not one:
    // "Cat       1" gives "Cat" and "1". This needs creature names without blanks and nothing
    // after the keys.
    std::size_t gap = line.find(' ');
    std::string name = line.substr(0, gap);
    std::string keys = line.substr(line.find_first_not_of(' ', gap));
    ProgramOptions options;
    options.cwd = SourceDir() + "/data";
    // The keys go to standard input as they stand, one character for each question and no line
    // breaks between them.
    options.input = keys;
    ProgramRun interview = testing_support::RunProgram(testing_support::CreatestPath(), options);
    EXPECT_EQ(interview.status, 0);
    // Creacheck ran with LC_ALL=C, so name holds the bytes stored in the data file, and the phrase
    // is in code page 866 as well; the two can be joined without conversion. The " - " after the
    // name keeps a longer name that starts the same from matching.
    EXPECT_NE(interview.output.find(std::string(kDominant.view()) + name + " - "),
              std::string::npos)
        << "keys " << keys;
    ++creatures;
  }
  // The same 10 creatures that the summary line above counts.
  EXPECT_EQ(creatures, 10);
}

// The README shows these runs as a UTF-8 terminal shows them.
TEST(CreacheckTest, TheReadmeExamplesPrintWhatTheyShow) {
  // Serves as the working folder, so that draft, ru-draft and fixed can be given as plain folder
  // names and appear that way in the output.
  const std::string example = SourceDir() + "/tests/fixtures/creacheck_example";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* expected;  // in example/
  };
  const Case cases[] = {
      {{"draft"}, 1, "draft.expected"},
      {{"ru-draft"}, 1, "ru-draft.expected"},
      {{"fixed", "--balance"}, 0, "fixed-balance.expected"},
      {{"fixed", "--explain", "212"}, 0, "fixed-explain.expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // No --no-caret here, unlike the status cases: the source lines under the diagnostics are part
    // of what is compared.
    ProgramRun run = Creacheck(example, c.args, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.status, c.status);
    // Compared byte for byte, so any change to the wording or layout of the output needs these
    // expected files changed with it.
    EXPECT_EQ(run.output, ReadFile(example + "/" + c.expected));
  }
  EXPECT_EQ(Creacheck(example, {"fixed", "-q"}).output, "");
}

TEST(CreacheckTest, WritesNamesInTheCharacterSetOfTheLocaleOrTheOneAskedFor) {
  TempDir dir;
  dir.Write("creastat.txt", std::string(runtime::Cp866("Кот Нрав Хитрость 5\r\n"
                                                       "Лисица-оборотень Нрав Сила 5\r\n")));
  // The last stat name has a Latin 'o' as its fifth letter and must keep it. Retyped in Cyrillic
  // it would be a valid name, and the expected warning would not appear. The name starts at column
  // 14, which puts that letter at column 18.
  dir.Write("creaques.txt", std::string(runtime::Cp866("? \"Вопрос\"\r\n: \"А\" Хитрость 1\r\n"
                                                       ": \"Б\" Сила 1 Хитрoсть 2\r\n")));
  // The columns of the table line up by characters, whatever their bytes.
  const std::string utf8 =
      "creaques.txt:3:14: warning: 'Хитрoсть' is not a stat name, so it and the number after it "
      "are skipped; did you mean 'Хитрость'? (the 'o' at column 18 is a Latin letter) "
      "[-Wunknown-stat-name]\n"
      "creacheck: .: 1 warning\n"
      "\n"
      "Outcome balance over all 2 answer sheets\n"
      "\n"
      "creature            dominant   secondary\n"
      "Кот               1   50.00%  0    0.00%  ████████████████████\n"
      "Лисица-оборотень  1   50.00%  0    0.00%  ████████████████████\n"
      "no dominant creature on 0 sheets (0.00%)\n"
      "\n"
      "A sheet that makes each creature dominant, as the keys typed:\n"
      "Кот               1\n"
      "Лисица-оборотень  2\n"
      "\n"
      "How often another answer to a question changes the dominant creature, over all 2 "
      "sheets:\n"
      "\n"
      "question        sheets\n"
      "1 \"Вопрос\"  2  100.00%  ████████████████████\n";
  // Code page 866 has no block characters: there the bars are drawn with '#'.
  std::string cp866;
  {
    std::optional<runtime::CodePageConverter> to_cp866 =
        runtime::CodePageConverter::Open(runtime::Conversion::kUtf8ToCp866);
    // The converter is optional and is used below without another test.
    ASSERT_TRUE(to_cp866);
    // A copy, because utf8 itself is still the expected text of the UTF-8 runs.
    std::string pending = utf8;
    // Each pass replaces one block, and '#' contains none, so the loop ends when the last block is
    // gone.
    for (std::size_t at; (at = pending.find("█")) != std::string::npos;) {
      // The size is in bytes: the block takes three in UTF-8. Replacing all three with a single
      // '#' keeps a bar of 20 characters 20 characters long.
      pending.replace(at, std::string_view("█").size(), "#");
    }
    to_cp866->Convert(pending, cp866);
  }
  // expected refers to the strings above rather than copying them, so they must outlive the cases.
  struct Case {
    std::vector<std::string> args;
    const char* locale;
    const std::string& expected;
  };
  // The first two leave the choice to the locale. The other two ask for the opposite of what the
  // locale says, so they fail if --encoding is ignored.
  const Case cases[] = {
      {{"--balance"}, "LC_ALL=C.UTF-8", utf8},
      {{"--balance"}, "LC_ALL=C", cp866},
      {{"--balance", "--encoding=cp866"}, "LC_ALL=C.UTF-8", cp866},
      {{"--balance", "--encoding=utf-8"}, "LC_ALL=C", utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.args.back());
    std::vector<std::string> args = c.args;
    args.push_back("--no-caret");
    ProgramRun run = Creacheck(dir.path(), args, {c.locale});
    // The misspelt stat name is a warning, so the status is 1 whatever the character set.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, c.expected);
  }
}

// The line of the examples list that names creature, without the name.
std::string ExampleOf(const std::string& report, const std::string& creature) {
  // Returns an empty string when the heading or the creature is not there, which the caller's
  // check on the length turns into a failure.
  std::size_t at = report.find("as the keys typed:\n");
  if (at == std::string::npos) return "";
  // The search starts at the heading because the balance table above it also has lines that begin
  // with the creature's name. The line break and the blank around the name make it match a whole
  // name at the start of a line; the heading's own line break serves for the first creature.
  at = report.find("\n" + creature + " ", at);
  if (at == std::string::npos) return "";
  // at is on the line break before the name, so at + 1 + creature.size() is the first blank after
  // it.
  at = report.find_first_not_of(' ', at + 1 + creature.size());
  return report.substr(at, report.find('\n', at) - at);
}

TEST(CreacheckTest, TheSearchFindsARareCreatureThatCreatestConfirms) {
  TempDir dir;
  testing_support::DataPair pair = testing_support::RareCreaturePair();
  dir.Write("creastat.txt", pair.stats);
  dir.Write("creaques.txt", pair.questions);
  ProgramRun run = Creacheck(dir.path(), {"--balance", "100000"});
  // No warning that Rare is never dominant: a sheet found by the search counts as much as one that
  // was played.
  EXPECT_EQ(run.status, 0);
  const std::string line = ExampleOf(run.output, "Rare");
  const std::string suffix = " (found by search)";
  // Strictly greater, so at least one key stands before the suffix. It also keeps the subtractions
  // below from wrapping around, since sizes are unsigned.
  ASSERT_GT(line.size(), suffix.size()) << run.output;
  // Marked so, it was not found among the sheets played.
  ASSERT_EQ(line.substr(line.size() - suffix.size()), suffix) << run.output;

  ProgramOptions options;
  options.cwd = dir.path();
  // Leaves only the keys, as the mark would otherwise be typed into createst along with them.
  options.input = line.substr(0, line.size() - suffix.size());
  ProgramRun interview = testing_support::RunProgram(testing_support::CreatestPath(), options);
  EXPECT_EQ(interview.status, 0);
  constexpr auto kDominant = runtime::Cp866("Доминирующий генотип: ");
  EXPECT_NE(interview.output.find(std::string(kDominant.view()) + "Rare - "), std::string::npos)
      << "keys " << options.input;
}

TEST(CreacheckTest, TheReportIsTheSameForAnyNumberOfJobs) {
  // Random sheets in several blocks, and a search that finds nothing for Twin (C1's profile,
  // listed after it).
  TempDir dir;
  testing_support::DataPair pair = testing_support::RareCreaturePair();
  // Appended last on purpose. A creature with the same profile as an earlier one can only tie with
  // it, and a tie goes to the one listed first, so no sheet makes Twin dominant and the search has
  // to give up on it.
  dir.Write("creastat.txt", pair.stats + "Twin Mood A 5\r\nTwin Mood B 1\r\n");
  dir.Write("creaques.txt", pair.questions);
  for (const std::string& folder : {SourceDir() + "/data", dir.path()}) {
    SCOPED_TRACE(folder);
    // The run with a single job is the reference for the others.
    ProgramRun one = Creacheck(folder, {"--balance", "50000", "--jobs", "1"});
    // Makes sure the sheets were drawn at random. Data with few enough sheets gets a report over
    // all of them, which would not test how random sheets are shared among jobs.
    EXPECT_NE(one.output.find("Outcome balance over 50000 random answer sheets"),
              std::string::npos);
    // Numbers such as 3 and 7 do not divide 50000 evenly, so the shares of the jobs differ in
    // size.
    for (const char* jobs : {"2", "3", "7", "16"}) {
      ProgramRun run = Creacheck(folder, {"--balance", "50000", "--jobs", jobs});
      EXPECT_EQ(run.status, one.status) << jobs;
      // The whole text must match, so neither the counts nor the example sheets may depend on
      // which job finishes first.
      EXPECT_EQ(run.output, one.output) << jobs;
    }
    // One per processor.
    EXPECT_EQ(Creacheck(folder, {"--balance", "50000"}).output, one.output);
  }
}

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // Skips any run of blanks, so the padding of table columns gives no empty words. An empty or
  // blank line gives an empty list.
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    std::size_t end = line.find(' ', at);
    // For the last word end is npos, and the oversized length is cut to the rest of the line. The
    // next search then starts at npos, finds nothing and ends the loop.
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The lines of text from the one after heading (which may start with the line break before
// it) up to the first empty one.
std::vector<std::string> Section(const std::string& text, const std::string& heading) {
  std::vector<std::string> lines;
  // Takes the first match, so a heading may need its leading line break: "question " alone would
  // match inside "another answer to a question changes", whose next line is empty, and the result
  // would have no lines. An unknown heading also gives no lines, which the size checks of the
  // caller catch.
  std::size_t at = text.find(heading);
  if (at == std::string::npos) return lines;
  // The + 1 steps over a line break that heading itself starts with. Without it that break would
  // be taken for the end of the heading line, and the heading would come back as the first row.
  at = text.find('\n', at + 1) + 1;
  while (at < text.size() && text[at] != '\n') {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(CreacheckTest, TheJsonDocumentSaysWhatTheTextSays) {
  using Json = nlohmann::ordered_json;
  const std::string data = SourceDir() + "/data";
  // The sheet to explain has 22 keys, one for each question of the sample data. UTF-8 is asked for
  // in both runs so that names from the text and from the JSON compare equal, though the locale is
  // C.
  const std::vector<std::string> args = {"--balance", "20000", "--explain",
                                         "3422233311144122231222", "--encoding=utf-8"};
  ProgramRun text = Creacheck(data, args);
  std::vector<std::string> json_args = args;
  json_args.push_back("--format=json");
  ProgramRun json = Creacheck(data, json_args);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(json.status, text.status);
  // Throws on malformed JSON, which GoogleTest reports as a failure of this test.
  Json document = Json::parse(json.output);

  // The summary is the first line of the text. Were there no line break at all, the right side
  // would be empty and the comparison would fail.
  EXPECT_EQ(document["summary"]["text"].get<std::string>() + "\n",
            text.output.substr(0, text.output.find('\n') + 1));
  EXPECT_NE(text.output.find(document["explain"]["output"].get<std::string>()), std::string::npos);
  // A fixed value, so that the test does not rest only on the two formats agreeing with each
  // other.
  EXPECT_EQ(document["explain"]["verdict"]["accuracy"], 99);

  // The balance table: each creature's counts, and its example sheet.
  const Json& balance = document["balance"];
  EXPECT_EQ(balance["sheets"], 20000);
  std::vector<std::string> table = Section(text.output, "\ncreature ");
  std::vector<std::string> examples = Section(text.output, "as the keys typed:");
  // The line "no dominant creature on ..." follows the last creature without an empty line
  // between, so Section returns it as one more row.
  ASSERT_EQ(table.size(), balance["creatures"].size() + 1);  // and the sheets without one
  ASSERT_EQ(examples.size(), balance["creatures"].size());
  // Bounded by examples, not table, which leaves out that extra last row.
  for (std::size_t c = 0; c < examples.size(); ++c) {
    const Json& creature = balance["creatures"][c];
    std::vector<std::string> row = Words(table[c]);
    // A row reads name, count, share, count, share and then a bar. The bar is absent when the
    // creature is never dominant, so five words are the least.
    ASSERT_GE(row.size(), 5u) << table[c];
    EXPECT_EQ(row[0], creature["name"]);
    EXPECT_EQ(row[1], std::to_string(creature["dominant"].get<uint64_t>()));
    EXPECT_EQ(row[3], std::to_string(creature["secondary"].get<uint64_t>()));
    // Exactly two words are expected, so a creature marked "(found by search)" or "none" would
    // fail: each one must have its example among the 20000 sheets played.
    EXPECT_EQ(Words(examples[c]),
              (std::vector<std::string>{creature["name"].get<std::string>(),
                                        creature["example"].get<std::string>()}));
  }
  // The question table: each question's count of sheets.
  std::vector<std::string> questions = Section(text.output, "\nquestion ");
  ASSERT_EQ(questions.size(), balance["questions"]["table"].size());
  for (std::size_t q = 0; q < questions.size(); ++q) {
    const Json& row = balance["questions"]["table"][q];
    EXPECT_EQ(Words(questions[q])[0], std::to_string(row["question"].get<int>()));
    // The question's text may contain blanks, so the count has no fixed place among the words. The
    // two blanks on each side keep it from matching part of another number: in the row 1 "Q1"    4
    // 100.00% the 4 is found, but not a digit of the share.
    EXPECT_NE(questions[q].find("  " + std::to_string(row["changed"].get<uint64_t>()) + "  "),
              std::string::npos)
        << questions[q];
  }
}

}  // namespace

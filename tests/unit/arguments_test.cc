// creacheck's command line: what each form of each option gives, and what is refused.
#include "checker/program/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using checker::Command;
using checker::Options;
using checker::OutputEncoding;
using checker::OutputFormat;

// Flattens the options into one line so that a failed comparison prints the settings side by side.
// A field left out here is not compared by the tests, so a new option has to be added to this text
// as well.
std::string Describe(const Options& o) {
  std::string text = "folder=" + o.folder + " balance=" + (o.balance ? "yes" : "no") +
                     " sheets=" + std::to_string(o.sheets) + " jobs=" + std::to_string(o.jobs) +
                     " proof=" + std::to_string(o.proof_seconds);
  // Appended only when set, which keeps an absent value apart from an empty one: --explain= gives
  // " explain=" with nothing after it, while the defaults give no such part.
  if (o.explain_keys) text += " explain=" + *o.explain_keys;
  text += " encoding=" + std::to_string(static_cast<int>(o.encoding)) +
          " format=" + std::to_string(static_cast<int>(o.format)) +
          " quiet=" + (o.quiet ? "yes" : "no");
  return text;
}

// Starts from default options and applies one change, so an expected result names just the fields
// that the arguments should alter. A lambda without captures converts to the plain function
// pointer taken here.
Options With(void (*change)(Options&)) {
  Options options;
  change(options);
  return options;
}

struct Accepted {
  std::vector<std::string> arguments;
  Options expected;
};

// Covers values given after a space and after =, and the edges of the ranges. The value of
// --balance is optional, so -q or -- after it is read on its own and sheets keeps its default.
// --explain requires a value and therefore takes -1 as one. After --, even -odd is a folder.
// Leading zeros do not count towards size: a 22-digit form of 1 is still 1.
TEST(ArgumentsTest, ReadsEveryOptionInEachOfItsForms) {
  const Accepted cases[] = {
      {{}, Options{}},
      {{"quiz"}, With([](Options& o) { o.folder = "quiz"; })},
      {{"--balance"}, With([](Options& o) { o.balance = true; })},
      {{"--balance", "500"}, With([](Options& o) { o.balance = true, o.sheets = 500; })},
      {{"--balance=500"}, With([](Options& o) { o.balance = true, o.sheets = 500; })},
      {{"--balance", "0000000000000000000001"},
       With([](Options& o) { o.balance = true, o.sheets = 1; })},
      {{"--balance", "1000000000000"},
       With([](Options& o) { o.balance = true, o.sheets = 1000000000000; })},
      {{"quiz", "--balance"}, With([](Options& o) { o.folder = "quiz", o.balance = true; })},
      {{"--balance", "-q"}, With([](Options& o) { o.balance = true, o.quiet = true; })},
      {{"--balance", "--", "quiz"}, With([](Options& o) { o.balance = true, o.folder = "quiz"; })},
      {{"--jobs", "4"}, With([](Options& o) { o.jobs = 4; })},
      {{"--jobs=04"}, With([](Options& o) { o.jobs = 4; })},
      {{"--proof-time", "5"}, With([](Options& o) { o.proof_seconds = 5; })},
      {{"--proof-time=86400"}, With([](Options& o) { o.proof_seconds = 86400; })},
      {{"--explain", "12:"}, With([](Options& o) { o.explain_keys = "12:"; })},
      {{"--explain="}, With([](Options& o) { o.explain_keys = ""; })},
      {{"--explain", "-1"}, With([](Options& o) { o.explain_keys = "-1"; })},
      {{"--encoding=utf-8"}, With([](Options& o) { o.encoding = OutputEncoding::kUtf8; })},
      {{"--encoding", "cp866"}, With([](Options& o) { o.encoding = OutputEncoding::kCp866; })},
      {{"--format=json"}, With([](Options& o) { o.format = OutputFormat::kJson; })},
      {{"--format", "text"}, Options{}},
      {{"-q"}, With([](Options& o) { o.quiet = true; })},
      {{"--quiet", "quiz"}, With([](Options& o) { o.quiet = true, o.folder = "quiz"; })},
      {{"--", "-odd"}, With([](Options& o) { o.folder = "-odd"; })},
  };
  for (const Accepted& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    // Names the arguments in any failure below, since the cases share the same assertions.
    SCOPED_TRACE(shown);
    checker::ParsedArguments parsed = checker::ParseArguments(c.arguments);
    // A wrongly refused case prints the parser's own message, which tells why it was refused.
    EXPECT_EQ(parsed.command, Command::kCheck) << parsed.message;
    EXPECT_EQ(Describe(parsed.options), Describe(c.expected));
  }
  EXPECT_EQ(checker::ParseArguments({"--help"}).command, Command::kHelp);
  // Help is recognised after a folder too, not just as the first argument.
  EXPECT_EQ(checker::ParseArguments({"quiz", "-h"}).command, Command::kHelp);
}

struct Refused {
  std::vector<std::string> arguments;
  std::string message;  // the first line; the usage follows when usage is set
  // True in the cases where the shape of the command line is wrong: a missing value, an unknown
  // option or a second folder. False where an option was recognised but its value was not
  // acceptable.
  bool usage;
};

// Pins the exact wording as well as the refusal. The 23-digit count does not fit in 64 bits, yet
// must be called too many and quoted as typed, so it may not wrap into range. 000 is a readable
// number below 1, whereas an empty value is no number at all. --balancer must not pass as
// --balance with something attached. The abc case expects a second line about a folder, so it
// relies on no folder of that name where the test runs; 1e99 and 10k get no such line.
TEST(ArgumentsTest, RefusesWhatItCannotReadAndSaysWhy) {
  const Refused cases[] = {
      {{"--balance", "abc"},
       "creacheck: --balance takes a number of answer sheets, not 'abc'\n"
       "(nor is there a folder abc to check)\n",
       false},
      {{"--balance", "1e99"},
       "creacheck: --balance takes a number of answer sheets, not '1e99'\n",
       false},
      {{"--balance", "10k"},
       "creacheck: --balance takes a number of answer sheets, not '10k'\n",
       false},
      {{"--balance="}, "creacheck: --balance takes a number of answer sheets, not ''\n", false},
      {{"--balance", "0"}, "creacheck: the number of answer sheets must be at least 1\n", false},
      {{"--balance", "000"}, "creacheck: the number of answer sheets must be at least 1\n", false},
      {{"--balance", "1000000000001"},
       "creacheck: 1000000000001 answer sheets are too many: the most --balance takes is "
       "1000000000000\n",
       false},
      {{"--balance", "99999999999999999999999"},
       "creacheck: 99999999999999999999999 answer sheets are too many: the most --balance "
       "takes is 1000000000000\n",
       false},
      {{"--jobs"}, "creacheck: --jobs needs a value\n", true},
      {{"--jobs", "0"}, "creacheck: the number of threads must be at least 1\n", false},
      {{"--jobs", "many"}, "creacheck: --jobs takes a number of threads, not 'many'\n", false},
      {{"--proof-time", "0"}, "creacheck: the number of seconds must be at least 1\n", false},
      {{"--proof-time", "86401"},
       "creacheck: 86401 seconds are too many: the most --proof-time takes is 86400\n",
       false},
      {{"--jobs", "1025"},
       "creacheck: 1025 threads are too many: the most --jobs takes is 1024\n",
       false},
      {{"--explain"}, "creacheck: --explain needs a value\n", true},
      {{"--encoding=latin1"}, "creacheck: unknown encoding 'latin1': use utf-8 or cp866\n", false},
      {{"--format=xml"}, "creacheck: unknown format 'xml': use text or json\n", false},
      {{"--frobnicate"}, "creacheck: unknown option --frobnicate\n", true},
      {{"--balancer"}, "creacheck: unknown option --balancer\n", true},
      {{"a", "b"}, "creacheck: more than one folder given\n", true},
  };
  for (const Refused& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += " " + a;
    SCOPED_TRACE(shown);
    checker::ParsedArguments parsed = checker::ParseArguments(c.arguments);
    EXPECT_EQ(parsed.command, Command::kNotUnderstood);
    // Compares the whole message, so usage text that is missing, or printed where it is not
    // expected, fails the case just as a changed word does.
    EXPECT_EQ(parsed.message, c.message + (c.usage ? std::string(checker::kUsage) : ""));
  }
}

}  // namespace

// Reading words and loading the creature stat file into the profile tables.
//
// Every test runs with tiny read buffers as well as the default one, so that words, values
// and the Ctrl-Z fall on every kind of block boundary.
#include "profiles/stat_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles/profile_tables.h"
#include "runtime/byte_file.h"
#include "runtime/failure.h"
#include "tests/support/models.h"
#include "tests/support/test_files.h"

namespace {

using namespace creast_u;
using testing_support::Bytes;
using testing_support::ProfileTables;
using testing_support::TempDir;

// The parameter is the size of the read buffer, handed to the word reader and to the whole loader
// alike. It may change how the bytes arrive but not a single result.
class StatFileTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  // The profile tables are global and outlive a test, so each test has to start by emptying them.
  void SetUp() override { InitCreatureTables(); }

  std::string Write(std::string_view bytes) { return dir_.Write("creastat.txt", bytes); }
  // The file of bytes, read through blocks of the size under test.
  runtime::TextFile Open(std::string_view bytes) {
    return runtime::TextFile(Write(bytes).c_str(), GetParam());
  }
  void Load(std::string_view bytes) { LoadCreatureStats(Write(bytes).c_str(), GetParam()); }

  TempDir dir_;
};

TEST_P(StatFileTest, ReadWordSplitsAtBlanksAndStopsAtCtrlZ) {
  struct Word {
    uint64_t offset;
    std::string word;
    bool operator==(const Word&) const = default;
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Word> words;  // every word read, up to the first empty one
    uint64_t end;             // the offset given with the empty word
  };
  // Offsets count bytes from the start of the file, control bytes included: in "ab\tcd\r\nef" the
  // words start at 0, 3 and 7, since the line end takes 5 and 6. The empty word comes with the end
  // offset, which is the file's length or the place of the Ctrl-Z. The literals are split after
  // \x1A because a hexadecimal escape would swallow a following c, d, e or f as further digits.
  const Case cases[] = {
      {"empty file", "", {}, 0},
      {"blanks only", Bytes(" \t\r\n\0\x01\x1F "), {}, 8},
      {"blanks of every kind between",
       Bytes("ab\tcd\r\nef\0gh\x1Fij  kl"),
       {{0, "ab"}, {3, "cd"}, {7, "ef"}, {10, "gh"}, {13, "ij"}, {17, "kl"}},
       19},
      {"bytes 128 to 255 are word characters",
       "\x80\xAE\xFF! \x7F~",
       {{0, "\x80\xAE\xFF!"}, {5, "\x7F~"}},
       7},
      {"Ctrl-Z ends the file",
       "ab cd\x1A"
       "ef gh",
       {{0, "ab"}, {3, "cd"}},
       5},
      {"Ctrl-Z after blanks",
       "ab \r\n\x1A"
       "cd",
       {{0, "ab"}},
       5},
      {"long word",
       "  " + std::string(100, 'w') + " x",
       {{2, std::string(100, 'w')}, {103, "x"}},
       104},
  };
  for (const Case& c : cases) {
    runtime::TextFile file = Open(c.bytes);
    std::vector<Word> words;
    std::string word;
    uint64_t offset;
    // An empty word is the signal for the end. offset is declared outside the loop because its
    // last value, the end of the text, is checked as well.
    for (offset = ReadWord(file, word); !word.empty(); offset = ReadWord(file, word)) {
      words.push_back({offset, word});
    }
    EXPECT_EQ(words, c.words) << c.what;
    EXPECT_EQ(offset, c.end) << c.what;
    EXPECT_TRUE(file.AtEnd()) << c.what;
    // A read after the end must give the same offset and an empty word again, not step over a
    // Ctrl-Z into the bytes behind it.
    EXPECT_EQ(ReadWord(file, word), c.end) << c.what;
    EXPECT_EQ(word, "") << c.what;
  }
}

TEST_P(StatFileTest, ReadWordConsumesExactlyTheBlankAfterTheWord) {
  runtime::TextFile file = Open("  ab \t7");
  std::string word;
  ReadWord(file, word);
  EXPECT_EQ(word, "ab");
  // The word takes offsets 2 and 3 and the blank at 4 goes with it, which leaves the position on
  // the tab at 5. A reader that skipped all blanks would already stand on the 7.
  EXPECT_EQ(file.Position(), 5u);
  ASSERT_FALSE(file.AtEnd());
  EXPECT_EQ(file.Get(), '\t');
}

TEST_P(StatFileTest, LoadsRecordsAndTheirEdgeCases) {
  // tables is the expected state of all profile tables as one line. A group's maximum starts at 1
  // and is listed only once it has risen above that, so a creature whose values are just 1 or 0
  // has no entry under max.
  struct Case {
    const char* what;
    std::string bytes;
    std::string tables;
  };
  // A value takes at most 32 characters. These zeros and a 1 reach that limit, so in the case
  // ending "17Dog G A 2" the value is 1 and the next creature is 7Dog; in the one with "12 G B 3"
  // it is 2.
  const std::string zeros31(31, '0');
  // The maximum follows a value's size without its sign, so -3 gives 3, and it does not fall when
  // the value is replaced: -7 and then 2 leaves 7. -2147483648 has no positive counterpart in 32
  // bits and leaves the maximum alone. A value counts for the stat's first group, whatever group
  // the record names: Dog H A 9 raises Dog's maximum in G. 32000 raises the maximum but does not
  // appear among the listed values. $A and 0x7FFFFFFF are hexadecimal.
  const Case cases[] = {
      {"empty file", "", "groups: | stats: | creatures: | values: | max:"},
      {"blanks only", Bytes(" \r\n\t \0\x01 \r\n"),
       "groups: | stats: | creatures: | values: | max:"},
      {"records on lines, across lines and several on a line",
       "Cat Body Strength 5\r\nCat\r\nMind\r\n  Wit\t-3 Owl Mind Wit 4 Owl Body Speed $A\r\n",
       "groups: Body Mind | stats: Strength/Body Wit/Mind Speed/Body | creatures: Cat Owl"
       " | values: Cat.Strength=5 Cat.Wit=-3 Owl.Wit=4 Owl.Speed=10"
       " | max: Cat.Body=5 Cat.Mind=3 Owl.Body=10 Owl.Mind=4"},
      {"last record without a value gets 0", "Cat G A 5\r\nDog G A",
       "groups: G | stats: A/G | creatures: Cat Dog | values: Cat.A=5 Dog.A=0 | max: Cat.G=5"},
      {"last record without a value, blanks after", "Dog G A \r\n\t",
       "groups: G | stats: A/G | creatures: Dog | values: Dog.A=0 | max:"},
      {"one word of a record is ignored", "Cat G A 5 Dog",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5"},
      {"two words of a record are ignored", "Cat G A 5\r\nDog H\r\n",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5"},
      {"a whole record after Ctrl-Z is ignored",
       "Cat G A 5\x1A"
       "Dog H B 7\r\n",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5"},
      {"Ctrl-Z inside a value",
       "Cat G A 5\x1A"
       "7",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5"},
      {"Ctrl-Z in place of the value", "Cat G A\x1A 7",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=0 | max:"},
      {"Ctrl-Z inside a name cuts the record", "Cat G A 5 Dog G\x1A B 7",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5"},
      {"creatures and stats in one order, then out of it",
       "Cat G A 1 Cat G B 2 Dog G A 3 Dog G B 4 Dog G A 5 Cat G B 6 Cat G C 7 Dog G B 8",
       "groups: G | stats: A/G B/G C/G | creatures: Cat Dog"
       " | values: Cat.A=1 Cat.B=6 Cat.C=7 Dog.A=5 Dog.B=8 | max: Cat.G=7 Dog.G=8"},
      {"names differing in case are different", "Cat G A 1 cat G A 2 Cat G a 3",
       "groups: G | stats: A/G a/G | creatures: Cat cat | values: Cat.A=1 Cat.a=3 cat.A=2"
       " | max: Cat.G=3 cat.G=2"},
      {"a stat keeps its first group; the other group is not registered", "Cat G A 1 Dog H A 9",
       "groups: G | stats: A/G | creatures: Cat Dog | values: Cat.A=1 Dog.A=9"
       " | max: Dog.G=9"},
      {"32000 is stored and raises the maximum", "Cat G A 32000 Cat G B 4",
       "groups: G | stats: A/G B/G | creatures: Cat | values: Cat.B=4 | max: Cat.G=32000"},
      {"a replaced value still counts for the maximum", "Cat G A -7 Cat G A 2",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=2 | max: Cat.G=7"},
      {"a larger replacing value raises the maximum", "Cat G A 2 Cat G A -7",
       "groups: G | stats: A/G | creatures: Cat | values: Cat.A=-7 | max: Cat.G=7"},
      {"the most negative value never raises the maximum", "Cat G A -2147483648 Cat H B 0x7FFFFFFF",
       "groups: G H | stats: A/G B/H | creatures: Cat | values: Cat.A=-2147483648"
       " Cat.B=2147483647 | max: Cat.H=2147483647"},
      {"names in code page 866 and other bytes above 127",
       "\x8A\xAE\xE2 \x92\xA5\xAB\xAE \x91\xA8\xAB\xA0 3 \xFF\x80 \xF0 \xF1 -1",
       "groups: \x92\xA5\xAB\xAE \xF0 | stats: \x91\xA8\xAB\xA0/\x92\xA5\xAB\xAE \xF1/\xF0"
       " | creatures: \x8A\xAE\xE2 \xFF\x80 | values: \x8A\xAE\xE2.\x91\xA8\xAB\xA0=3"
       " \xFF\x80.\xF1=-1 | max: \x8A\xAE\xE2.\x92\xA5\xAB\xAE=3"},
      {"a value of 33 characters: the 33rd starts the next record",
       "Cat G A " + zeros31 + "17Dog G A 2",
       "groups: G | stats: A/G | creatures: Cat 7Dog | values: Cat.A=1 7Dog.A=2"
       " | max: 7Dog.G=2"},
      {"a value of 33 characters then a blank: the 33rd is the next creature",
       "Cat G A " + zeros31 + "12 G B 3",
       "groups: G | stats: A/G B/G | creatures: Cat 2 | values: Cat.A=1 2.B=3"
       " | max: 2.G=3"},
      {"a value of exactly 32 characters then a blank", "Cat G A " + zeros31 + "7 Dog G A 2",
       "groups: G | stats: A/G | creatures: Cat Dog | values: Cat.A=7 Dog.A=2"
       " | max: Cat.G=7 Dog.G=2"},
  };
  // Each file also runs with blanks after it, which change nothing, so that its records are
  // read from a full window of buffered characters too, and not only one word at a time.
  for (const Case& c : cases) {
    for (const std::string& bytes : {c.bytes, c.bytes + std::string(64, ' ')}) {
      // Reset for the plain and the padded form separately, or the second load would add to what
      // the first one stored.
      InitCreatureTables();
      Load(bytes);
      EXPECT_EQ(ProfileTables(), c.tables)
          << c.what << (bytes.size() > c.bytes.size() ? ", padded" : "");
    }
  }
}

TEST_P(StatFileTest, MalformedValueFailsAndKeepsTheRecordsBeforeIt) {
  try {
    // The second value ends in a capital letter O, not a zero. Dog's record is well formed but
    // comes after the failure, so it is not loaded either.
    Load("Cat G A 5\r\nOwl H B 1O\r\nDog G A 7\r\n");
    ADD_FAILURE() << "no failure";
  } catch (const runtime::RunFailure& failure) {
    EXPECT_EQ(failure.kind, "EInOutError");
    EXPECT_EQ(failure.message, "Invalid numeric input");
  }
  // The record with the bad value fails before it registers any of its names.
  EXPECT_EQ(ProfileTables(),
            "groups: G | stats: A/G | creatures: Cat | values: Cat.A=5 | max: Cat.G=5");
}

// The kind is the same as for a malformed value, so the message is what tells the two failures
// apart.
TEST_P(StatFileTest, MissingFileIsFileNotFound) {
  try {
    LoadCreatureStats(dir_.File("creastat.txt").c_str(), GetParam());
    ADD_FAILURE() << "no failure";
  } catch (const runtime::RunFailure& failure) {
    EXPECT_EQ(failure.kind, "EInOutError");
    EXPECT_EQ(failure.message, "File not found");
  }
}

TEST_P(StatFileTest, SixtyFifthCreatureStoresNothingButRegistersItsStatAndGroup) {
  std::string bytes;
  for (int i = 0; i < 64; ++i)
    bytes += "c" + std::to_string(i) + " G A " + std::to_string(i) + "\r\n";
  // The first c64 record finds no room for its creature but still adds group H and stat B, which
  // c0 then uses in the last record. The second must not write its 9 over anybody's value for A.
  bytes += "c64 H B 9\r\nc64 G A 9\r\nc0 H B 1\r\n";
  Load(bytes);
  EXPECT_EQ(CreatureCount, 64);
  // The call would add the name if there were room, so -1 shows both that c64 is absent and that
  // the table is full.
  EXPECT_EQ(FindOrAddCreature("c64"), -1);
  EXPECT_EQ(StatGroupCount, 2);
  EXPECT_EQ(StatCount, 2);
  EXPECT_EQ(Stats[1].name, "B");
  EXPECT_EQ(Stats[1].group, 1);
  // Creature number c was given c as its value, so a value stored in another creature's row would
  // show.
  for (int c = 0; c < 64; ++c) EXPECT_EQ(CreatureValues[c][0], c);
  EXPECT_EQ(CreatureValues[0][1], 1);
  for (int c = 1; c < 64; ++c) EXPECT_EQ(CreatureValues[c][1], NoValue);
}

TEST_P(StatFileTest, SixtyFifthGroupIsNotAddedNorTheStatThatNamedIt) {
  std::string bytes;
  for (int i = 0; i < 64; ++i)
    bytes += "Cat g" + std::to_string(i) + " s" + std::to_string(i) + " 2\r\n";
  // Group g64 is refused, and s64 with it, for Cat and then for Dog. The last record names g0,
  // which exists, so s64 becomes stat 64 in group 0 and Dog gets its 3.
  bytes += "Cat g64 s64 9\r\nDog g64 s64 9\r\nDog g0 s64 3\r\n";
  Load(bytes);
  EXPECT_EQ(StatGroupCount, 64);
  // Dog was registered by the refused records, and its last record found room for s64 in g0.
  EXPECT_EQ(CreatureCount, 2);
  EXPECT_EQ(StatCount, 65);
  EXPECT_EQ(Stats[64].name, "s64");
  EXPECT_EQ(Stats[64].group, 0);
  // Cat's 9 came while s64 had no entry; adding the stat later does not bring it back.
  EXPECT_EQ(CreatureValues[0][64], NoValue);
  EXPECT_EQ(CreatureValues[1][64], 3);
  EXPECT_EQ(CreatureGroupMax[1][0], 3);
}

TEST_P(StatFileTest, TwoHundredFiftySeventhStatIsNotAddedAndStoresNothing) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += "Cat G s" + std::to_string(i) + " 1\r\n";
  // If the refused stat counted, its -50 would raise a maximum to 50. The second record replaces
  // the 1 of s255 with -4, which lifts the maximum of G to 4.
  bytes += "Cat H s256 -50\r\nCat G s255 -4\r\n";
  Load(bytes);
  EXPECT_EQ(StatCount, 256);
  EXPECT_EQ(FindStat("s256"), -1);
  // The group named by the refused stat is registered all the same, but gains no maximum.
  EXPECT_EQ(StatGroupCount, 2);
  // 1 is the starting maximum, so H was added without the 50 reaching it.
  EXPECT_EQ(CreatureGroupMax[0][1], 1);
  EXPECT_EQ(CreatureGroupMax[0][0], 4);
  EXPECT_EQ(CreatureValues[0][255], -4);
}

// Records of lengths from about 15 to 45 characters, read through blocks of 33 to 100
// characters, meet the end of a block at every place: inside each name, in the blanks and
// inside a value, also when the rest of the record lies within the window read at once.
TEST(StatFileBlockEndTest, EveryRecordReadsAsThroughTheSmallestBuffer) {
  std::string bytes;
  for (int i = 0; i < 120; ++i) {
    // The different divisors vary name lengths and blanks out of step with each other, while the
    // names stay few: at most 14 creatures, 3 groups and 77 stats. That is below the table limits,
    // so no record is dropped for want of room.
    int pad = i % 41;
    // Values run from -12345 down to -20345, and records end by turns in a single blank and in CR
    // LF.
    bytes += "C" + std::string(static_cast<std::size_t>(pad / 3), 'r') + " G" +
             std::to_string(i % 3) + std::string(static_cast<std::size_t>(pad % 5 + 1), ' ') + "S" +
             std::string(static_cast<std::size_t>(pad / 4), 't') + std::to_string(i % 7) + "\t" +
             std::to_string(-1000 * (i % 9) - 12345) + (i % 2 ? "\r\n" : " ");
  }
  TempDir dir;
  std::string file = dir.Write("creastat.txt", bytes);
  // Empties the tables before each load; records left from an earlier size could hide one that
  // this size misread.
  auto load = [&file](std::size_t size) {
    InitCreatureTables();
    LoadCreatureStats(file.c_str(), size);
    return ProfileTables();
  };
  // With a buffer of one, every character is a block of its own. That result is the reference for
  // the larger sizes, whose block ends move across the records as the size grows.
  const std::string expected = load(1);
  for (std::size_t size = 33; size <= 100; ++size) EXPECT_EQ(load(size), expected) << size;
  EXPECT_EQ(load(runtime::kDefaultReadBufferSize), expected);
}

// Applies to the TEST_P tests; the block end test is a plain TEST that runs through sizes of its
// own. The small sizes shift the block ends against words, CR LF pairs and the 32-character limit
// of a value.
INSTANTIATE_TEST_SUITE_P(ReadBufferSizes, StatFileTest,
                         ::testing::Values(1, 2, 3, 17, runtime::kDefaultReadBufferSize));

}  // namespace

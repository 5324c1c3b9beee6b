// The profile tables: lookups, find-or-add at capacity, and what the resets leave.
#include "profiles/profile_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiles/name_index.h"

namespace {

using namespace creast_u;

// The tables are globals shared by the whole test program. GoogleTest builds a new fixture for
// each test and calls SetUp before its body, so indices expected below can count from 0 whichever
// test ran before.
class ProfileTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { InitCreatureTables(); }
};

// The reference for FindStat: a plain walk over the entries in use, comparing whole names, zero
// bytes included. It gives the first match, or -1 if there is none.
int32_t ScanStats(std::string_view name) {
  for (int32_t i = 0; i < StatCount; ++i) {
    if (Stats[i].name == name) return i;
  }
  return -1;
}

// Names of every length from 1 to 3 over all bytes above 32, and look-alikes that are absent.
TEST_F(ProfileTablesTest, FindStatAgreesWithAScanFromTheStart) {
  std::vector<std::string> stored;
  for (int c = 33; c <= 255; ++c) stored.push_back(std::string(1, static_cast<char>(c)));
  // The 223 one-byte names leave 33 of the 256 places. Three-byte names fill them: a byte from 128
  // to 160 twice, then \xFF.
  for (int c = 128; stored.size() < MaxStats; ++c) {
    stored.push_back(std::string(2, static_cast<char>(c)) + "\xFF");
  }
  for (const std::string& name : stored) FindOrAddStat(name, "G");
  ASSERT_EQ(StatCount, MaxStats);

  std::vector<std::string> probes = stored;
  // These probes mix hits and near misses. Bytes up to 32 were not stored, a doubled byte never
  // was, and a name with a zero byte after it must not match the name without it. The runs of \x80
  // go up to 256 bytes, far longer than a stored name.
  for (int c = 0; c <= 255; ++c) {
    std::string one(1, static_cast<char>(c));
    probes.push_back(one);
    probes.push_back(one + one);
    probes.push_back(one + one + "\xFF");
    probes.push_back(one + '\0');
    probes.push_back(std::string(c + 1, '\x80'));
  }
  probes.push_back("");
  for (const std::string& name : probes) {
    EXPECT_EQ(FindStat(name), ScanStats(name)) << "name of " << name.size() << " bytes";
  }
}

// For every length from 1 to 40, names that differ from one another in a single byte, at
// every place: each is found where it is, and each of its one-byte changes is found only where
// a scan finds it and never equals it, so that no byte of a name goes unread by the lookup.
TEST_F(ProfileTablesTest, EveryByteOfANameCountsAtEveryLength) {
  for (std::size_t length = 1; length <= 40; ++length) {
    // Each length stores length + 1 names, 860 over the 40 lengths, which would overflow the 256
    // places if the table were not emptied here.
    InitCreatureTables();
    std::string base;
    for (std::size_t i = 0; i < length; ++i) base += static_cast<char>('a' + i % 26);
    std::vector<std::string> stored = {base};
    for (std::size_t at = 0; at < length; ++at) {
      stored.push_back(base);
      stored.back()[at] = '\xE9';
    }
    for (const std::string& name : stored) FindOrAddStat(name, "G");
    for (const std::string& name : stored) {
      EXPECT_EQ(FindStat(name), ScanStats(name)) << length << " bytes";
      for (std::size_t at = 0; at < length; ++at) {
        std::string changed = name;
        // The stored names hold lower-case letters and \xE9, so a 'Z' makes a different name at
        // whatever place it is put.
        changed[at] = 'Z';
        EXPECT_EQ(FindStat(changed), ScanStats(changed)) << length << " bytes, at " << at;
        EXPECT_FALSE(SameName(name, changed)) << length << " bytes, at " << at;
      }
    }
  }
}

TEST_F(ProfileTablesTest, NamesAreComparedByteForByte) {
  EXPECT_EQ(FindOrAddCreature("Cat"), 0);
  EXPECT_EQ(FindOrAddCreature("cat"), 1);
  EXPECT_EQ(FindOrAddCreature("\x8A\xAE\xE2"), 2);  // upper-case Cyrillic in code page 866
  EXPECT_EQ(FindOrAddCreature("\xAA\xAE\xE2"), 3);  // the same word in lower case
  // The explicit length keeps the bytes after the zero; built from the bare literal, the string
  // would end there and be the "a" added next.
  EXPECT_EQ(FindOrAddCreature(std::string("a\0b", 3)), 4);
  EXPECT_EQ(FindOrAddCreature("a"), 5);
  EXPECT_EQ(FindOrAddCreature("Cat "), 6);
  EXPECT_EQ(FindOrAddCreature("cat"), 1);
  EXPECT_EQ(FindOrAddCreature("\xAA\xAE\xE2"), 3);
  EXPECT_EQ(FindOrAddCreature(std::string("a\0b", 3)), 4);
  EXPECT_EQ(CreatureCount, 7);
  EXPECT_EQ(Creatures[4].name, std::string("a\0b", 3));

  // The bytes \xF0 and \xF1 are one letter in its two cases in code page 866, and they stay two
  // groups.
  EXPECT_EQ(FindOrAddGroup("\xF0"), 0);
  EXPECT_EQ(FindOrAddGroup("\xF1"), 1);
  EXPECT_EQ(FindOrAddGroup("\xF0"), 0);
}

TEST_F(ProfileTablesTest, KnownStatKeepsItsGroupAndIgnoresTheNewOne) {
  EXPECT_EQ(FindOrAddStat("Wit", "Mind"), 0);
  EXPECT_EQ(FindOrAddStat("Wit", "Body"), 0);
  EXPECT_EQ(Stats[0].group, 0);
  // Still one group: the call that found Wit did not register Body, which therefore gets index 1
  // only with Speed.
  EXPECT_EQ(StatGroupCount, 1);
  EXPECT_EQ(FindOrAddStat("Speed", "Body"), 1);
  EXPECT_EQ(Stats[1].group, 1);
  EXPECT_EQ(FindOrAddStat("Calm", "Mind"), 2);
  EXPECT_EQ(Stats[2].group, 0);
  EXPECT_EQ(FindStat("Speed"), 1);
  EXPECT_EQ(FindStat("speed"), -1);
  EXPECT_EQ(StatCount, 3);  // FindStat never adds
}

TEST_F(ProfileTablesTest, FullTablesRefuseNewNamesAndStillFindOldOnes) {
  for (int i = 0; i < MaxCreatures; ++i) ASSERT_EQ(FindOrAddCreature("c" + std::to_string(i)), i);
  EXPECT_EQ(FindOrAddCreature("c64"), -1);
  EXPECT_EQ(FindOrAddCreature("c63"), 63);
  EXPECT_EQ(CreatureCount, MaxCreatures);

  for (int i = 0; i < MaxStatGroups; ++i) ASSERT_EQ(FindOrAddGroup("g" + std::to_string(i)), i);
  EXPECT_EQ(FindOrAddGroup("g64"), -1);
  EXPECT_EQ(FindOrAddGroup("g0"), 0);
  // A new stat of a group that does not fit is not added either.
  EXPECT_EQ(FindOrAddStat("s", "g64"), -1);
  EXPECT_EQ(StatCount, 0);
  // The same stat goes in once its group is known, so the refusal above came from the group and
  // left nothing behind.
  EXPECT_EQ(FindOrAddStat("s", "g63"), 0);
  EXPECT_EQ(Stats[0].group, 63);
}

TEST_F(ProfileTablesTest, FullStatTableStillRegistersTheGroup) {
  for (int i = 0; i < MaxStats; ++i) ASSERT_EQ(FindOrAddStat("s" + std::to_string(i), "G"), i);
  // The group is registered before the stat is refused, so H stays as group 1 although the call
  // returns -1.
  EXPECT_EQ(FindOrAddStat("s256", "H"), -1);
  EXPECT_EQ(StatCount, MaxStats);
  EXPECT_EQ(StatGroupCount, 2);
  EXPECT_EQ(StatGroups[1].name, "H");
  EXPECT_EQ(FindStat("s256"), -1);
  EXPECT_EQ(FindOrAddStat("s255", "H"), 255);
}

TEST_F(ProfileTablesTest, InitEmptiesEverythingAndForgetsOldNames) {
  AddCreatureStat("Cat", "G", "A", 7);
  AddCreatureStat("Dog", "H", "B", -9);
  UserValues[0] = 3;
  UserGroupMax[1] = 4;
  InitCreatureTables();
  EXPECT_EQ(StatGroupCount, 0);
  EXPECT_EQ(StatCount, 0);
  EXPECT_EQ(CreatureCount, 0);
  EXPECT_EQ(FindStat("A"), -1);
  // Dog was creature 1 before the reset. Getting 0 shows that the old name is no longer found and
  // that numbering starts again.
  EXPECT_EQ(FindOrAddCreature("Dog"), 0);
  EXPECT_EQ(FindOrAddStat("B", "G"), 0);
  EXPECT_EQ(Stats[0].group, 0);
  EXPECT_EQ(StatGroups[0].name, "G");
  // The sweeps cover whole arrays, not just the entries in use. Values go back to NoValue, group
  // maxima to 1.
  for (const auto& row : CreatureValues) {
    for (int32_t value : row) ASSERT_EQ(value, NoValue);
  }
  for (const auto& row : CreatureGroupMax) {
    for (int32_t value : row) ASSERT_EQ(value, 1);
  }
  for (int32_t value : UserValues) ASSERT_EQ(value, NoValue);
  for (int32_t value : UserGroupMax) ASSERT_EQ(value, 1);
}

TEST_F(ProfileTablesTest, ResetUserValuesKeepsTheUserGroupMaxima) {
  UserValues[3] = 12;
  UserGroupMax[2] = 12;
  ResetUserValues();
  EXPECT_EQ(UserValues[3], NoValue);
  EXPECT_EQ(UserGroupMax[2], 12);
}

TEST_F(ProfileTablesTest, ResetUserProfileLeavesTheUserAsInitDoesAndKeepsTheCreatures) {
  AddCreatureStat("Cat", "G", "A", 7);
  UserValues[0] = 3;
  // Writing the first and the last entry of each user array shows up a reset that stops short of
  // either end.
  UserValues[MaxStats - 1] = -4;
  UserGroupMax[0] = 3;
  UserGroupMax[MaxStatGroups - 1] = 4;
  ResetUserProfile();
  for (int32_t value : UserValues) ASSERT_EQ(value, NoValue);
  for (int32_t value : UserGroupMax) ASSERT_EQ(value, 1);
  EXPECT_EQ(CreatureCount, 1);
  EXPECT_EQ(CreatureValues[0][0], 7);
  EXPECT_EQ(CreatureGroupMax[0][0], 7);
}

TEST_F(ProfileTablesTest, AddCreatureStatStoresTheLastValueAndTheLargestMagnitude) {
  struct Step {
    const char* stat;
    int32_t value;
    int32_t stored;     // CreatureValues of Cat on the stat afterwards
    int32_t group_max;  // CreatureGroupMax of Cat on group G afterwards
  };
  // The steps build on one another. After -7 the maximum is 7, and the 2 that follows replaces the
  // value but not the maximum. INT32_MIN is stored as it is, but its magnitude does not fit in 32
  // bits and wraps back to INT32_MIN, so the maximum stays 8.
  const Step steps[] = {
      {"A", 3, 3, 3},
      {"A", -7, -7, 7},
      {"A", 2, 2, 7},
      {"B", 0, 0, 7},
      {"B", -8, -8, 8},
      {"A", INT32_MIN, INT32_MIN, 8},
      {"B", 32000, 32000, 32000},
      {"A", INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const Step& step : steps) {
    AddCreatureStat("Cat", "G", step.stat, step.value);
    int32_t s = FindStat(step.stat);
    ASSERT_GE(s, 0);
    EXPECT_EQ(CreatureValues[0][s], step.stored) << step.stat << ' ' << step.value;
    EXPECT_EQ(CreatureGroupMax[0][0], step.group_max) << step.stat << ' ' << step.value;
  }
  // The most negative value alone never raises the maximum above 1.
  AddCreatureStat("Dog", "G", "A", INT32_MIN);
  EXPECT_EQ(CreatureGroupMax[1][0], 1);
}

TEST_F(ProfileTablesTest, CreatureThatDoesNotFitStillRegistersItsStatAndGroup) {
  for (int i = 0; i < MaxCreatures; ++i) AddCreatureStat("c" + std::to_string(i), "G", "A", 1);
  AddCreatureStat("extra", "H", "B", 9);
  EXPECT_EQ(CreatureCount, MaxCreatures);
  EXPECT_EQ(FindStat("B"), 1);
  EXPECT_EQ(StatGroupCount, 2);
  // Column 1 is stat B in the first table and group H in the second. The refused creature's 9 must
  // not have landed in another creature's row.
  for (int c = 0; c < MaxCreatures; ++c) {
    EXPECT_EQ(CreatureValues[c][1], NoValue);
    EXPECT_EQ(CreatureGroupMax[c][1], 1);
  }
}

}  // namespace

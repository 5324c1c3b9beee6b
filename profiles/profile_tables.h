// The creature and user profile tables, and the operations that fill and reset them.
//
// Every table is a fixed-capacity array with a count of used entries (entries 0 to count-1);
// a full table silently ignores further entries, and the find-or-add operations return an
// index or -1 without ever reporting an error. Names are compared byte for byte, case
// included, and are never empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/wrap32.h"

namespace creast_u {

// The value that means "no value", in creature values and user totals alike; a stored 32000
// therefore reads as absent.
inline constexpr int32_t NoValue = 32000;

inline constexpr int32_t MaxStatGroups = 64;
inline constexpr int32_t MaxStats = 256;
inline constexpr int32_t MaxCreatures = 64;

struct StatGroup {
  std::string name;
};

struct Stat {
  std::string name;
  int32_t group;  // index into StatGroups, fixed when the stat is first added
};

struct Creature {
  std::string name;
};

extern std::array<StatGroup, MaxStatGroups> StatGroups;
extern int32_t StatGroupCount;
extern std::array<Stat, MaxStats> Stats;
extern int32_t StatCount;
extern std::array<Creature, MaxCreatures> Creatures;
extern int32_t CreatureCount;

// CreatureValues[c][s]: creature c's value on stat s, or NoValue; the last value given wins.
extern std::array<std::array<int32_t, MaxStats>, MaxCreatures> CreatureValues;
// CreatureGroupMax[c][g]: the larger of 1 and the largest absolute value ever given to
// creature c on a stat of group g (values later replaced still count).
extern std::array<std::array<int32_t, MaxStatGroups>, MaxCreatures> CreatureGroupMax;
// UserValues[s]: the user's running total on stat s, or NoValue while there is none.
extern std::array<int32_t, MaxStats> UserValues;
// UserGroupMax[g]: the larger of 1 and the largest absolute running total the user has
// reached on a stat of group g.
extern std::array<int32_t, MaxStatGroups> UserGroupMax;

// Empties all name tables, sets every value to NoValue and every group maximum to 1.
void InitCreatureTables();

// Makes the user of a fresh interview, as InitCreatureTables leaves it: every user value
// NoValue and every user group maximum 1. The creature tables stay.
void ResetUserProfile();

// Sets every user value to NoValue; the user's group maxima stay.
void ResetUserValues();

// Returns the index of the group called name, adding it when it is new; -1 when the table is
// full.
int32_t FindOrAddGroup(std::string_view name);

// Returns the index of the stat called name. A new stat is added under group (found or added
// first; a known stat keeps its group and group is then ignored); -1 when the group or the
// stat cannot be added.
int32_t FindOrAddStat(std::string_view name, std::string_view group);

// Returns the index of the stat called name, or -1; never adds.
int32_t FindStat(std::string_view name);

// Returns the index of the creature called name, adding it when it is new; -1 when the table
// is full.
int32_t FindOrAddCreature(std::string_view name);

// Gives creature the value on stat (of group): registers the creature, then the stat and its
// group, each as far as they fit; when both are known, stores the value (StoreCreatureStat).
void AddCreatureStat(std::string_view creature, std::string_view group, std::string_view stat,
                     int32_t value);

// The last step of AddCreatureStat, for creature c and stat s that are in their tables: raises
// the creature's maximum for the stat's group to the absolute value and stores the value. In
// line, for the stat file loader, which finds c and s itself.
inline void StoreCreatureStat(int32_t c, int32_t s, int32_t value) {
  int32_t g = Stats[s].group;
  int32_t magnitude = runtime::Abs32(value);  // -2147483648 stays negative: it never raises it
  if (magnitude > CreatureGroupMax[c][g]) CreatureGroupMax[c][g] = magnitude;
  CreatureValues[c][s] = value;
}

}  // namespace creast_u

/*
 * Holds the creature and user tables and keeps a hash index beside each name table, so that a name
 * resolves to the position the value arrays are subscripted by. Adding a name looks it up first,
 * then appends it to the table and its index together. InitCreatureTables has to run before the
 * first load: the arrays start as zeros, which would read as real values and as zero divisors.
 */
#include "profiles/profile_tables.h"

#include "profiles/name_index.h"
#include "runtime/wrap32.h"

namespace creast_u {

std::array<StatGroup, MaxStatGroups> StatGroups;
int32_t StatGroupCount = 0;
std::array<Stat, MaxStats> Stats;
int32_t StatCount = 0;
std::array<Creature, MaxCreatures> Creatures;
int32_t CreatureCount = 0;
std::array<std::array<int32_t, MaxStats>, MaxCreatures> CreatureValues;
std::array<std::array<int32_t, MaxStatGroups>, MaxCreatures> CreatureGroupMax;
std::array<int32_t, MaxStats> UserValues;
std::array<int32_t, MaxStatGroups> UserGroupMax;

namespace {

NameIndex<MaxStatGroups> group_index;
NameIndex<MaxStats> stat_index;
NameIndex<MaxCreatures> creature_index;

std::string_view GroupName(int32_t i) { return StatGroups[i].name; }
std::string_view StatName(int32_t i) { return Stats[i].name; }
std::string_view CreatureName(int32_t i) { return Creatures[i].name; }

// Adds a new name at the end of its table and to the table's index: the index of the new
// entry, or -1 when the table is full.
template <typename Table, typename Index>
int32_t AddName(Table& table, int32_t& count, Index& index, std::string_view name) {
  // Checked before any write, so a full table and its index stay unchanged: the 64th creature gets
  // position 63, the 65th gets -1.
  if (count >= static_cast<int32_t>(table.size())) return -1;
  table[count].name.assign(name);
  index.Insert(name, count);
  return count++;
}

}  // namespace

void InitCreatureTables() {
  for (StatGroup& group : StatGroups) group.name.clear();
  for (Stat& stat : Stats) stat = Stat{};
  for (Creature& creature : Creatures) creature.name.clear();
  for (auto& row : CreatureValues) row.fill(NoValue);
  for (auto& row : CreatureGroupMax) row.fill(1);
  ResetUserProfile();
  StatGroupCount = 0;
  StatCount = 0;
  CreatureCount = 0;
  // Slots left from before would pile up over repeated resets, and Find stops only at a match or a
  // free slot.
  group_index.Clear();
  stat_index.Clear();
  creature_index.Clear();
}

void ResetUserProfile() {
  ResetUserValues();
  UserGroupMax.fill(1);
}

void ResetUserValues() { UserValues.fill(NoValue); }

int32_t FindOrAddGroup(std::string_view name) {
  int32_t found = group_index.Find(name, GroupName);
  return found >= 0 ? found : AddName(StatGroups, StatGroupCount, group_index, name);
}

int32_t FindOrAddStat(std::string_view name, std::string_view group) {
  int32_t found = stat_index.Find(name, StatName);
  if (found >= 0) return found;
  // The group goes in first, so no stat is added without one; a new group stays even when the stat
  // table then proves full.
  int32_t g = FindOrAddGroup(group);
  if (g < 0) return -1;
  int32_t s = AddName(Stats, StatCount, stat_index, name);
  if (s >= 0) Stats[s].group = g;
  return s;
}

int32_t FindStat(std::string_view name) { return stat_index.Find(name, StatName); }

int32_t FindOrAddCreature(std::string_view name) {
  int32_t found = creature_index.Find(name, CreatureName);
  return found >= 0 ? found : AddName(Creatures, CreatureCount, creature_index, name);
}

void AddCreatureStat(std::string_view creature, std::string_view group, std::string_view stat,
                     int32_t value) {
  // Both lookups run whatever the other returns, so a creature that does not fit can still bring
  // in a new stat.
  int32_t c = FindOrAddCreature(creature);
  int32_t s = FindOrAddStat(stat, group);
  if (c >= 0 && s >= 0) StoreCreatureStat(c, s, value);
}

}  // namespace creast_u

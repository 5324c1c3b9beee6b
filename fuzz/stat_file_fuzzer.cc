// Fuzzes the creature stat file loader on arbitrary bytes.
//
// The input is written as the stat file and loaded, with a read block size picked from the
// input's length so that words, values and Ctrl-Z meet block boundaries in every way. The
// loaded tables must hold their invariants and must equal what a plain byte-by-byte reading
// of the file gives (a model kept deliberately simple: linear searches, one byte at a time).
// The only failure a readable file may raise is "Invalid numeric input".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "profiles/creast_u.h"
#include "runtime/blank.h"
#include "runtime/byte_file.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"
#include "runtime/wrap32.h"

namespace {

using fuzz_support::Check;
namespace cu = creast_u;

// Sizes 32 and 33 lie at and just past the 32 characters a value may take, so a block can end
// right where a value is cut.
constexpr std::size_t kBlockSizes[] = {
    1, 2, 3, 5, 7, 32, 33, 4096, runtime::kDefaultReadBufferSize};

// The loader, read off its description with nothing but linear scans.
struct Model {
  // Kept in order of first appearance, so a name's index here must equal its index in the loaded
  // table.
  std::vector<std::string> groups, creatures;
  std::vector<std::pair<std::string, int32_t>> stats;  // name, group
  std::array<std::array<int32_t, cu::MaxStats>, cu::MaxCreatures> values;
  std::array<std::array<int32_t, cu::MaxStatGroups>, cu::MaxCreatures> group_max;
  bool invalid_number = false;

  static int32_t Find(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<int32_t>(i);
    }
    return -1;
  }
  // Returns the index of name, adding it when new, or -1 when it is new and the table is full:
  // found is already -1 at that return.
  int32_t FindOrAdd(std::vector<std::string>& names, std::string_view name, std::size_t max) {
    int32_t found = Find(names, name);
    if (found >= 0 || names.size() >= max) return found;
    names.emplace_back(name);
    return static_cast<int32_t>(names.size() - 1);
  }
  // A known stat keeps the group it first came with, and the group given now is not even
  // registered: after Cat Mind x 1, the record Dog Body x 2 leaves x in Mind and adds no group.
  // For a new stat the group is added before the room for the stat is checked, so a full stat
  // table can still gain a group.
  int32_t FindOrAddStat(std::string_view name, std::string_view group) {
    for (std::size_t i = 0; i < stats.size(); ++i) {
      if (stats[i].first == name) return static_cast<int32_t>(i);
    }
    int32_t g = FindOrAdd(groups, group, cu::MaxStatGroups);
    if (g < 0 || stats.size() >= cu::MaxStats) return -1;
    stats.emplace_back(name, g);
    return static_cast<int32_t>(stats.size() - 1);
  }

  explicit Model(std::string_view file) {
    // Filled to full capacity, since the test compares the unused rows and columns too.
    for (auto& row : values) row.fill(cu::NoValue);
    for (auto& row : group_max) row.fill(1);
    file = file.substr(0, file.find('\x1A'));  // the text ends at the first Ctrl-Z
    std::size_t at = 0;
    // Skips leading blanks, gathers a word and consumes the one blank that ends it. The word is
    // empty only when the text runs out first.
    auto word = [&] {
      std::string w;
      while (at < file.size()) {
        unsigned char c = static_cast<unsigned char>(file[at++]);
        if (!runtime::IsBlank(c)) {
          w += static_cast<char>(c);
        } else if (!w.empty()) {
          break;
        }
      }
      return w;
    };
    while (at < file.size()) {
      // Declarators are initialised from left to right, so the words are taken in file order.
      std::string creature = word(), group = word(), stat = word();
      if (creature.empty() || group.empty() || stat.empty()) break;
      while (at < file.size() && runtime::IsBlank(file[at])) ++at;
      // A file that ends after the stat name still gives a record, with value 0.
      int32_t value = 0;
      if (at < file.size()) {
        std::string run;
        // Takes at most 32 characters; in a longer run the 33rd begins the next record's creature
        // name.
        while (at < file.size() && run.size() < 32 && !runtime::IsBlank(file[at])) {
          run += file[at++];
        }
        std::optional<int32_t> parsed = runtime::ParseInteger(run);
        if (!parsed) {
          invalid_number = true;
          return;
        }
        value = *parsed;
      }
      // Both are looked up before either is tested, so a record dropped for want of room for its
      // stat can still add its creature. A rejected value returns earlier and registers no name.
      int32_t c = FindOrAdd(creatures, creature, cu::MaxCreatures);
      int32_t s = FindOrAddStat(stat, group);
      if (c < 0 || s < 0) continue;
      int32_t g = stats[static_cast<std::size_t>(s)].second;
      int32_t magnitude = runtime::Abs32(value);
      // The maximum only rises: values 9 and then 2 for the same creature and stat leave 2 stored
      // and the maximum at 9.
      if (magnitude > group_max[c][g]) group_max[c][g] = magnitude;
      values[c][s] = value;
    }
  }
};

void CheckName(std::string_view name) {
  Check(!name.empty(), "an empty name is stored");
  for (char c : name) {
    Check(static_cast<unsigned char>(c) > ' ', "a stored name holds a blank");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::string path = fuzz_support::ScratchFile("creastat.txt");
  std::string_view file = fuzz_support::AsText(data, size);
  fuzz_support::WriteFile(path, file);
  const std::size_t block_size = kBlockSizes[size % std::size(kBlockSizes)];

  cu::InitCreatureTables();
  bool failed = false;
  try {
    cu::LoadCreatureStats(path.c_str(), block_size);
  } catch (const runtime::RunFailure& failure) {
    Check(failure.kind == "EInOutError" && failure.message == "Invalid numeric input",
          "loading a readable file fails with a report other than Invalid numeric input");
    failed = true;
  }

  // A failed load is compared as well: the records before the malformed value must be in the
  // tables.
  Model model(file);
  Check(failed == model.invalid_number, "the load fails where the model does not, or back");
  Check(cu::StatGroupCount == static_cast<int32_t>(model.groups.size()) &&
            cu::StatCount == static_cast<int32_t>(model.stats.size()) &&
            cu::CreatureCount == static_cast<int32_t>(model.creatures.size()),
        "table counts differ from the model");
  for (int32_t g = 0; g < cu::StatGroupCount; ++g) {
    CheckName(cu::StatGroups[g].name);
    Check(cu::StatGroups[g].name == model.groups[g], "a group name differs from the model");
    // One lookup cannot give two indices, so this also shows that no group name is stored twice.
    Check(cu::FindOrAddGroup(cu::StatGroups[g].name) == g, "a group is not found at its index");
  }
  for (int32_t s = 0; s < cu::StatCount; ++s) {
    CheckName(cu::Stats[s].name);
    Check(cu::Stats[s].name == model.stats[s].first, "a stat name differs from the model");
    Check(cu::Stats[s].group == model.stats[s].second, "a stat's group differs from the model");
    Check(cu::FindStat(cu::Stats[s].name) == s, "a stat is not found at its index");
  }
  for (int32_t c = 0; c < cu::CreatureCount; ++c) {
    CheckName(cu::Creatures[c].name);
    Check(cu::Creatures[c].name == model.creatures[c], "a creature name differs from the model");
    Check(cu::FindOrAddCreature(cu::Creatures[c].name) == c, "a creature is not found");
  }
  Check(cu::StatGroupCount <= cu::MaxStatGroups && cu::StatCount <= cu::MaxStats &&
            cu::CreatureCount <= cu::MaxCreatures,
        "the lookups above added an entry");
  // Runs over the whole capacity rather than the counts, so a value written to an unused row or
  // column shows up.
  for (int32_t c = 0; c < cu::MaxCreatures; ++c) {
    for (int32_t s = 0; s < cu::MaxStats; ++s) {
      Check(cu::CreatureValues[c][s] == model.values[c][s], "a value differs from the model");
    }
    for (int32_t g = 0; g < cu::MaxStatGroups; ++g) {
      Check(cu::CreatureGroupMax[c][g] >= 1, "a group maximum is below 1");
      Check(cu::CreatureGroupMax[c][g] == model.group_max[c][g],
            "a group maximum differs from the model");
    }
  }
  return 0;
}

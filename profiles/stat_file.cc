#include "profiles/stat_file.h"

#include "profiles/load_observer.h"
#include "profiles/profile_tables.h"

namespace creast_u {
namespace {

StatFileObserver* stat_file_observer = nullptr;

}  // namespace

void SetStatFileObserver(StatFileObserver* observer) { stat_file_observer = observer; }

uint64_t ReadWord(runtime::TextFile& file, std::string& word) {
  word.clear();
  uint64_t start = 0;
  while (!file.AtEnd()) {
    // Take the buffered run of word characters in one step; a word may span blocks.
    const uint8_t* next = file.Next();
    std::size_t available = file.Available();
    std::size_t run = 0;
    while (run < available && next[run] > ' ') ++run;
    if (word.empty()) start = file.Position();
    word.append(reinterpret_cast<const char*>(next), run);
    file.Take(run);
    if (run == available) continue;
    // next[run] is a blank, or the Ctrl-Z that ends the file (left for AtEnd to see).
    if (next[run] == runtime::kCtrlZ) continue;
    file.Take(1);
    if (!word.empty()) return start;
  }
  return word.empty() ? file.Position() : start;
}

void LoadCreatureStats(const char* file_name) {
  runtime::TextFile file(file_name);
  StatFileObserver* const observer = stat_file_observer;
  std::string creature, group, stat;
  while (!file.AtEnd()) {
    uint64_t creature_at = ReadWord(file, creature);
    uint64_t group_at = ReadWord(file, group);
    uint64_t stat_at = ReadWord(file, stat);
    if (observer != nullptr) {
      observer->RecordNames(creature, creature_at, group, group_at, stat, stat_at);
    }
    if (creature.empty() || group.empty() || stat.empty()) break;
    int32_t value = runtime::ReadInteger(file);
    AddCreatureStat(creature, group, stat, value);
    if (observer != nullptr) observer->RecordAdded(value);
  }
}

}  // namespace creast_u

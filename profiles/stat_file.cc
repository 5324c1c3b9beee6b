#include "profiles/stat_file.h"

#include "profiles/profile_tables.h"

namespace creast_u {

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
  std::string creature, group, stat;
  while (!file.AtEnd()) {
    ReadWord(file, creature);
    ReadWord(file, group);
    ReadWord(file, stat);
    if (creature.empty() || group.empty() || stat.empty()) break;
    int32_t value = runtime::ReadInteger(file);
    AddCreatureStat(creature, group, stat, value);
  }
}

}  // namespace creast_u

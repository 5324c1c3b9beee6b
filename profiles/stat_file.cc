#include "profiles/stat_file.h"

#include "profiles/load_observer.h"
#include "profiles/profile_tables.h"
#include "runtime/byte_scan.h"

namespace creast_u {

using runtime::Block16;

uint64_t ReadWordAcrossBlocks(runtime::TextFile& file, std::string& word) {
  if (file.SkipBlanks()) return file.Position();
  uint64_t start = file.Position();
  while (true) {
    // Take the buffered run of word characters in one step; a word may span blocks.
    const uint8_t* next = file.Next();
    std::size_t available = file.Available();
    std::size_t run =
        runtime::RunLength(next, available, [](Block16 block) { return block.AtMost(' '); });
    word.append(reinterpret_cast<const char*>(next), run);
    file.Take(run);
    if (run < available) {
      // next[run] is a blank, which is taken, or the Ctrl-Z that ends the file, which stays.
      if (next[run] != runtime::kCtrlZ) file.Take(1);
      return start;
    }
    if (file.AtEnd()) return start;
  }
}

namespace {

StatFileObserver* stat_file_observer = nullptr;

// What LoadRecords tells about each record: nothing in an interview, which therefore runs the
// loop without a trace of the observer, or everything, to the observer.
struct Unwatched {
  void RecordNames(const std::string&, uint64_t, const std::string&, uint64_t, const std::string&,
                   uint64_t) {}
  void RecordAdded(int32_t) {}
};

struct Watched {
  StatFileObserver* observer;
  void RecordNames(const std::string& creature, uint64_t creature_at, const std::string& group,
                   uint64_t group_at, const std::string& stat, uint64_t stat_at) {
    observer->RecordNames(creature, creature_at, group, group_at, stat, stat_at);
  }
  void RecordAdded(int32_t value) { observer->RecordAdded(value); }
};

template <typename Watch>
void LoadRecords(runtime::TextFile& file, Watch watch) {
  std::string creature, group, stat;
  while (!file.AtEnd()) {
    uint64_t creature_at = ReadWord(file, creature);
    uint64_t group_at = ReadWord(file, group);
    uint64_t stat_at = ReadWord(file, stat);
    watch.RecordNames(creature, creature_at, group, group_at, stat, stat_at);
    if (creature.empty() || group.empty() || stat.empty()) break;
    int32_t value = runtime::ReadInteger(file);
    AddCreatureStat(creature, group, stat, value);
    watch.RecordAdded(value);
  }
}

}  // namespace

void SetStatFileObserver(StatFileObserver* observer) { stat_file_observer = observer; }

void LoadCreatureStats(const char* file_name) {
  runtime::TextFile file(file_name);
  if (stat_file_observer != nullptr) {
    LoadRecords(file, Watched{stat_file_observer});
  } else {
    LoadRecords(file, Unwatched{});
  }
}

}  // namespace creast_u

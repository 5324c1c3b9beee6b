#include "profiles/stat_file.h"

#include <bit>
#include <string_view>

#include "profiles/load_observer.h"
#include "profiles/name_index.h"
#include "profiles/profile_tables.h"
#include "runtime/byte_scan.h"
#include "runtime/failure.h"

namespace creast_u {

using runtime::Block16;

namespace detail {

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

}  // namespace detail

namespace {

// The next word of a reader that holds every byte of its file, as ReadWord reads it, but left
// where it lies: the bytes stay put, so the view stays valid, however long the word.
uint64_t ReadHeldWord(runtime::TextFile& file, std::string_view& word) {
  word = {};
  if (file.SkipBlanks()) return file.Position();
  const uint64_t start = file.Position();
  const uint8_t* next = file.Next();
  const std::size_t available = file.Available();
  const std::size_t run = runtime::RunLength(
      next, available, [](Block16 block) { return block.AtMost(runtime::kLastBlank); });
  word = std::string_view(reinterpret_cast<const char*>(next), run);
  file.Take(run);
  // The blank after the word is taken; the Ctrl-Z that ends the file stays.
  if (run < available && next[run] != runtime::kCtrlZ) file.Take(1);
  return start;
}

// The next word, as ReadWord reads it: a view of the file's bytes when the reader holds them
// all, or else of storage, which holds its copy.
uint64_t NextWord(runtime::TextFile& file, std::string& storage, std::string_view& word) {
  if (file.HoldsAll()) return ReadHeldWord(file, word);
  const uint64_t start = ReadWord(file, storage);
  word = storage;
  return start;
}

}  // namespace

namespace {

StatFileObserver* stat_file_observer = nullptr;

// A whole record found among the buffered characters: its four words, where they lie in the
// buffer, and how many characters the record takes up to the character after its value, which
// stays unread.
struct BufferedRecord {
  std::string_view creature, group, stat, value;
  std::size_t length;
};

// The position of the lowest set bit of a mask that has one.
inline std::size_t LowestBit(uint64_t mask) {
  return static_cast<std::size_t>(std::countr_zero(mask));
}

// Finds the next record in the common case: its four words, the blanks between them and the
// character after the value are buffered and lie in the next 64 characters, no Ctrl-Z is among
// those 64, and the value has at most 32 characters. Then the record reads exactly as ReadWord
// three times and ReadInteger once would read it, and FindBufferedRecord fills record and
// returns true; otherwise it returns false, and the record is read word by word. Takes
// nothing.
[[gnu::always_inline]] inline bool FindBufferedRecord(const runtime::TextFile& file,
                                                      BufferedRecord& record) {
  constexpr std::size_t kWindow = 64;
  constexpr std::size_t kMaxValueLength = runtime::kLongestIntegerRun;
  // The window may reach past the buffered characters into the reader's slack, never further.
  const std::size_t available = file.Available();
  if (available + runtime::ByteFile::kReadSlack < kWindow) return false;
  const uint8_t* p = file.Next();
  runtime::Block64 window = runtime::Block64::Load(p);
  // A Ctrl-Z anywhere in the window, even past the record, leaves the record to the word
  // reader, which ends the file there.
  if (window.Contains(runtime::kCtrlZ)) return false;
  const uint64_t words = ~window.AtMost(' ');
  // A word starts where a word character follows a blank or the window's start, and ends at
  // the blank after its last character. Words alternate with the blanks after them, so the
  // four words lie in the window when four ends do.
  uint64_t starts = words & ~(words << 1);
  uint64_t ends = ~words & (words << 1);
  uint64_t fourth_end = ends & (ends - 1);
  fourth_end &= fourth_end - 1;
  fourth_end &= fourth_end - 1;
  if (fourth_end == 0) return false;
  std::size_t at[4], end[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    at[i] = LowestBit(starts);
    end[i] = LowestBit(ends);
    starts &= starts - 1;
    ends &= ends - 1;
  }
  if (end[3] >= available || end[3] - at[3] > kMaxValueLength) return false;
  auto word = [p, &at, &end](int i) {
    return std::string_view(reinterpret_cast<const char*>(p) + at[i], end[i] - at[i]);
  };
  record = BufferedRecord{word(0), word(1), word(2), word(3), end[3]};
  return true;
}

// Puts records into the tables as AddCreatureStat does (FindOrAddCreature, then FindOrAddStat,
// then StoreCreatureStat), but looks where the record before points first: records of one
// creature usually come together, and files tend to list every creature's stats in one order,
// so the creature of the record before and the stat stored after its stat are compared before
// any lookup. A stored name equal to the one wanted is the one a lookup would find, since names
// are unique in their table; a creature that did not fit still does not, since nothing leaves
// a table while a file loads.
class RecordPlacer {
 public:
  [[gnu::always_inline]] void Add(std::string_view creature, std::string_view group,
                                  std::string_view stat, int32_t value) {
    int32_t c = creature_;
    if (c == kUnknown || !SameName(creature, c >= 0 ? Creatures[c].name : creature_name_)) {
      c = FindOrAddCreature(creature);
      // A creature in the table keeps its name there; only one that did not fit needs a copy.
      if (c < 0) {
        creature_name_.assign(creature);
      } else {
        creature_name_.clear();
      }
      creature_ = c;
    }
    int32_t s = stat_ + 1;
    if (s >= StatCount || !SameName(stat, Stats[s].name)) s = FindOrAddStat(stat, group);
    stat_ = s;
    if (c >= 0 && s >= 0) StoreCreatureStat(c, s, value);
  }

  // Registers the record's names as AddCreatureStat does, storing no value: for a record whose
  // value did not convert, when the loading goes on.
  void AddNames(std::string_view creature, std::string_view group, std::string_view stat) {
    creature_ = FindOrAddCreature(creature);
    creature_name_.assign(creature_ < 0 ? creature : std::string_view());
    stat_ = FindOrAddStat(stat, group);
  }

  // The creature and the stat of the record added last: table indices, or -1 when they did
  // not fit.
  int32_t creature() const { return creature_; }
  int32_t stat() const { return stat_; }

 private:
  static constexpr int32_t kUnknown = -2;
  // The creature of the record before, and its index (or -1, when creature_name_ holds its name).
  std::string creature_name_;
  int32_t creature_ = kUnknown;
  int32_t stat_ = -1;  // the stat of the record before, or -1
};

// What LoadRecords tells about each record: nothing in an interview, which therefore runs the
// loop without a trace of the observer, or everything, to the observer.
struct Unwatched {
  void RecordNames(std::string_view, uint64_t, std::string_view, uint64_t, std::string_view,
                   uint64_t) {}
  void RecordAdded(int32_t, int32_t, int32_t) {}
  // Reads the value with read; a value that does not convert ends the run.
  template <typename Read>
  bool ReadValue(Read read, int32_t& value) {
    value = read();
    return true;
  }
};

struct Watched {
  StatFileObserver* observer;
  void RecordNames(std::string_view creature, uint64_t creature_at, std::string_view group,
                   uint64_t group_at, std::string_view stat, uint64_t stat_at) {
    observer->RecordNames(creature, creature_at, group, group_at, stat, stat_at);
  }
  void RecordAdded(int32_t creature, int32_t stat, int32_t value) {
    observer->RecordAdded(creature, stat, value);
  }
  // The same, but the observer may have the loading go on after a value that does not
  // convert: false then, and the record's names are registered, its value dropped.
  template <typename Read>
  bool ReadValue(Read read, int32_t& value) {
    try {
      value = read();
      return true;
    } catch (const runtime::RunFailure& failure) {
      if (failure.site != runtime::FailSite::kTextInteger || !observer->ValueRejected()) throw;
      return false;
    }
  }
};

template <typename Watch>
void LoadRecords(runtime::TextFile& file, Watch watch) {
  std::string creature_copy, group_copy, stat_copy;
  std::string_view creature, group, stat;
  RecordPlacer tables;
  while (!file.AtEnd()) {
    BufferedRecord found;
    if (FindBufferedRecord(file, found)) {
      // The names are compared where they lie in the buffer; only a new name is copied, into
      // its table.
      auto at = [&file](std::string_view word) {
        return file.Position() +
               static_cast<uint64_t>(word.data() - reinterpret_cast<const char*>(file.Next()));
      };
      watch.RecordNames(found.creature, at(found.creature), found.group, at(found.group),
                        found.stat, at(found.stat));
      file.Take(found.length);
      int32_t value;
      if (!watch.ReadValue([&found] { return runtime::IntegerValue(found.value); }, value)) {
        tables.AddNames(found.creature, found.group, found.stat);
        continue;
      }
      tables.Add(found.creature, found.group, found.stat, value);
      watch.RecordAdded(tables.creature(), tables.stat(), value);
      continue;
    }
    uint64_t creature_at = NextWord(file, creature_copy, creature);
    uint64_t group_at = NextWord(file, group_copy, group);
    uint64_t stat_at = NextWord(file, stat_copy, stat);
    watch.RecordNames(creature, creature_at, group, group_at, stat, stat_at);
    if (creature.empty() || group.empty() || stat.empty()) break;
    int32_t value;
    if (!watch.ReadValue([&file] { return runtime::ReadInteger(file); }, value)) {
      tables.AddNames(creature, group, stat);
      continue;
    }
    tables.Add(creature, group, stat, value);
    watch.RecordAdded(tables.creature(), tables.stat(), value);
  }
}

}  // namespace

void SetStatFileObserver(StatFileObserver* observer) { stat_file_observer = observer; }

namespace {

void LoadFrom(runtime::TextFile& file) {
  if (stat_file_observer != nullptr) {
    LoadRecords(file, Watched{stat_file_observer});
  } else {
    LoadRecords(file, Unwatched{});
  }
}

}  // namespace

void LoadCreatureStats(const char* file_name, std::size_t block_size) {
  runtime::TextFile file(file_name, block_size);
  LoadFrom(file);
}

void LoadCreatureStats(const runtime::FileImage& image) {
  runtime::TextFile file(image);
  LoadFrom(file);
}

}  // namespace creast_u

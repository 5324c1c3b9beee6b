// Checking the creature stat file while it loads.
//
// StatFileCheck watches LoadCreatureStats record by record and notes, each at the place where
// it was written, everything the loader does quietly: records dropped because a table is full,
// a stat met again under another group, a record that replaces an earlier value, a value that
// counts as absent or is large enough to make the scores wrap around, an incomplete record at
// the end, text after a Ctrl-Z. It also says where a failing value was written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/checks/encoding_check.h"
#include "checker/checks/source_text.h"
#include "profiles/load_observer.h"
#include "profiles/profile_tables.h"
#include "runtime/failure.h"

namespace checker {

class StatFileCheck : public creast_u::StatFileObserver {
 public:
  // The tables of names.
  enum class NameKind : uint8_t { kCreature, kGroup, kStat };

  // text: the whole stat file, as the loader reads it (it must outlive the check), and path its
  // name in diagnostics; diagnostics go to out, and the encoding it is found in to encoding.
  StatFileCheck(const SourceText& text, std::string path, DiagnosticList& out,
                ForeignEncoding& encoding);

  void RecordNames(std::string_view creature, uint64_t creature_at, std::string_view group,
                   uint64_t group_at, std::string_view stat, uint64_t stat_at) override;
  void RecordAdded(int32_t creature, int32_t stat, int32_t value) override;

  // The value of the record named last is not an integer: reports it, and has the loading go
  // on, so that what follows it is checked too.
  bool ValueRejected() override;

  // The load ended early with failure (the file could not be read on).
  void LoadFailed(const runtime::RunFailure& failure);

  // The load has ended; notes what the loader never read.
  void Finish();

  // Where the creature c and the stat s were first named by a record that found them in
  // their tables.
  uint64_t CreatureFirstAt(int32_t c) const { return creature_first_at_[c]; }
  uint64_t StatFirstAt(int32_t s) const { return stat_first_at_[s]; }
  // Where creature c's value on stat s was last given (kWholeFile when it was not).
  uint64_t ValueGivenAt(int32_t c, int32_t s) const { return given_at_[c][s]; }

 private:
  struct Value {
    uint64_t at;              // offset of the value's first character, or the end of the text
    std::string_view text;    // the characters the loader converts (at most 32)
    std::string_view excess;  // characters of the same run past the 32nd, read as the next name
  };
  static Place At(uint64_t offset) { return Place{DataFile::kStats, offset}; }
  // The value of the record named last, as the loader finds it in the bytes.
  Value FindValue() const;
  // The checks of the record named last, as RecordAdded makes them: its value's characters;
  // a creature or a stat dropped by a full table; a stat the table holds (met for the first
  // time, or again under another group); a value stored for creature c on stat s.
  void CheckValueRun(const Value& found);
  void CheckDropped(int32_t c, int32_t s);
  void CheckStat(int32_t s);
  void CheckStored(int32_t c, int32_t s, int32_t value, const Value& found);
  bool GroupKnown(std::string_view name) const;
  // Checks a name the first time a table takes it, at index: its code page, and Latin letters
  // among Cyrillic ones (told of by ReportMixedNames).
  void CheckNewName(NameKind kind, int32_t index, std::string_view name, uint64_t at);
  // The names that mix Latin and Cyrillic letters, each with the name of its table that looks
  // the most like it, when one does.
  void ReportMixedNames();
  // Whether a dropped name is new to set; remembers it. Past kMostRemembered names every name
  // counts as new, which keeps the memory bounded whatever the file.
  static bool FirstTimeDropped(std::unordered_set<uint64_t>& set, std::string_view name);

  const SourceText& text_;
  std::string_view bytes_;  // its bytes
  uint64_t text_end_;       // the first Ctrl-Z, or the end of the file
  DiagnosticList& out_;
  EncodingWatch encoding_;

  // The words of the record named last, valid until it is added, and where they are.
  std::string_view creature_, group_, stat_;
  uint64_t creature_at_ = 0, group_at_ = 0, stat_at_ = 0;
  uint64_t stat_end_ = 0;  // right after the stat name: where the value is looked for

  // Hashes of the names already reported as dropped.
  static constexpr std::size_t kMostRemembered = 65536;
  std::unordered_set<uint64_t> dropped_creatures_, dropped_stats_;
  std::array<uint64_t, creast_u::MaxCreatures> creature_first_at_;
  std::array<uint64_t, creast_u::MaxStats> stat_first_at_;
  std::array<uint64_t, creast_u::MaxStats> stat_group_at_;  // the group word of that record
  std::array<bool, creast_u::MaxStatGroups> group_checked_{};
  // The names that mix Latin and Cyrillic letters, by table and index, and where first named.
  struct MixedName {
    NameKind kind;
    int32_t index;
    uint64_t at;
  };
  std::vector<MixedName> mixed_names_;
  // Where each creature's value on each stat was last given, or kWholeFile.
  std::vector<std::array<uint64_t, creast_u::MaxStats>> given_at_;
};

}  // namespace checker

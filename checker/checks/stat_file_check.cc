/*
 * Checks the stat file record by record as it is loaded, and reports values and names that are
 * dropped, replaced, cut or doubtful. RecordNames must come first for each record: it keeps the
 * names and offsets with which RecordAdded or ValueRejected then finds the value in the text again
 * and judges the record. Places of first mentions and earlier values are kept across records, so a
 * later record can point back to them. Finish belongs after the last record, because the names it
 * suggests are searched for in the complete tables.
 */
#include "checker/checks/stat_file_check.h"

#include <algorithm>
#include <functional>

#include "checker/checks/invalid_value.h"
#include "checker/checks/letters.h"
#include "checker/checks/suggestion.h"
#include "profiles/matching.h"
#include "runtime/blank.h"
#include "runtime/text_file.h"

namespace checker {
using creast_u::CreatureCount;
using creast_u::Creatures;
using creast_u::NoValue;
using creast_u::StatGroups;
using creast_u::Stats;

// find gives npos, the largest value, when there is no Ctrl-Z, so the minimum then makes text_end_
// the size of the file. Members are set up in the order the class declares them, so bytes_ has to
// come before text_end_ there.
StatFileCheck::StatFileCheck(const SourceText& text, std::string path, DiagnosticList& out,
                             ForeignEncoding& encoding)
    : text_(text),
      bytes_(text.bytes()),
      text_end_(std::min<uint64_t>(bytes_.find(static_cast<char>(runtime::kCtrlZ)), bytes_.size())),
      out_(out),
      encoding_(DataFile::kStats, std::move(path), out, encoding),
      given_at_(creast_u::MaxCreatures) {
  // kWholeFile here means that nothing was met yet: the tests for a first mention and for an
  // earlier value compare with it.
  creature_first_at_.fill(kWholeFile);
  stat_first_at_.fill(kWholeFile);
  stat_group_at_.fill(kWholeFile);
  for (auto& row : given_at_) row.fill(kWholeFile);
}

// Remembers hashes rather than names, and at most kMostRemembered of them, which bounds the memory
// a long file can take. Once the set is full the answer is true for any name, even a remembered
// one.
bool StatFileCheck::FirstTimeDropped(std::unordered_set<uint64_t>& set, std::string_view name) {
  if (set.size() >= kMostRemembered) return true;
  return set.insert(std::hash<std::string_view>{}(name)).second;
}

StatFileCheck::Value StatFileCheck::FindValue() const {
  // As the loader does: skip every character up to code 32, then take at most 32 characters
  // above it. The text ends at its first Ctrl-Z, which is a blank here too.
  uint64_t at = std::min<uint64_t>(stat_end_, text_end_);
  while (at < text_end_ && runtime::IsBlank(bytes_[at])) ++at;
  uint64_t end = at;
  while (end < text_end_ && !runtime::IsBlank(bytes_[end])) ++end;
  constexpr uint64_t kLongest = runtime::kLongestIntegerRun;
  // A run of 40 characters gives a text of 32 and an excess of 8. At the end of the text both are
  // empty and at equals text_end_, which CheckValueRun tests for.
  Value value{at, bytes_.substr(at, std::min(end - at, kLongest)), {}};
  if (end - at > kLongest) value.excess = bytes_.substr(at + kLongest, end - at - kLongest);
  return value;
}

void StatFileCheck::CheckNewName(NameKind kind, int32_t index, std::string_view name, uint64_t at) {
  // A name in another code page is not told apart into letters.
  if (encoding_.Look(name, at) != ForeignEncoding::kNone || !MixesLetters(name)) return;
  // Told of once the whole file is loaded, when the name it may be meant as is known too.
  mixed_names_.push_back(MixedName{kind, index, at});
}

namespace {

struct NameTable {
  const char* kind;
  int32_t count;
  std::function<std::string_view(int32_t)> name_of;
};

// Reads the counts when called, so it has to run after loading for the search to cover names that
// came later than the mixed one.
NameTable TableOf(StatFileCheck::NameKind kind) {
  using creast_u::Creatures;
  using creast_u::StatGroups;
  using creast_u::Stats;
  switch (kind) {
    case StatFileCheck::NameKind::kCreature:
      return {"creature", creast_u::CreatureCount,
              [](int32_t i) { return std::string_view(Creatures[i].name); }};
    case StatFileCheck::NameKind::kGroup:
      return {"group", creast_u::StatGroupCount,
              [](int32_t i) { return std::string_view(StatGroups[i].name); }};
    case StatFileCheck::NameKind::kStat:
      break;
  }
  return {"stat", creast_u::StatCount, [](int32_t i) { return std::string_view(Stats[i].name); }};
}

}  // namespace

void StatFileCheck::ReportMixedNames() {
  for (const MixedName& mixed : mixed_names_) {
    out_.ReportWith(Cause::kMixedLetters, At(mixed.at), [&] {
      const NameTable table = TableOf(mixed.kind);
      const std::string_view name = table.name_of(mixed.index);
      Message text = std::string(table.kind) + " name " + Quoted(DataFile::kStats, name) +
                     " mixes Latin and Cyrillic letters: " +
                     MixedLetters(DataFile::kStats, name, text_.At(mixed.at).column);
      // Another name that looks the same, or nearly, is probably the one meant.
      const int32_t meant = ClosestName(name, table.count, table.name_of, mixed.index);
      if (meant >= 0)
        text += "; did you mean " + Quoted(DataFile::kStats, table.name_of(meant)) + "?";
      return text;
    });
  }
}

// Tells CheckDropped why a stat found no place: an unknown group means that the group table was
// full, a known one that the stat table was.
bool StatFileCheck::GroupKnown(std::string_view name) const {
  for (int32_t g = 0; g < creast_u::StatGroupCount; ++g) {
    if (StatGroups[g].name == name) return true;
  }
  return false;
}

void StatFileCheck::RecordNames(std::string_view creature, uint64_t creature_at,
                                std::string_view group, uint64_t group_at, std::string_view stat,
                                uint64_t stat_at) {
  creature_ = creature;
  group_ = group;
  stat_ = stat;
  creature_at_ = creature_at;
  group_at_ = group_at;
  stat_at_ = stat_at;
  stat_end_ = stat_at + stat.size();
  // A creature without a stat means that the text ended inside the record; with no creature
  // either, nothing is reported.
  if (!creature.empty() && stat.empty()) {
    out_.Report(Cause::kIncompleteRecord, Place{DataFile::kStats, creature_at},
                "incomplete record at the end of the file is ignored");
  }
}

void StatFileCheck::CheckValueRun(const Value& found) {
  if (found.at == text_end_) {
    out_.Report(Cause::kRecordWithoutValue, At(creature_at_),
                "record has no value before the end of the file; it is stored as 0");
  } else if (!found.excess.empty()) {
    out_.ReportWith(Cause::kValueCut, At(found.at), [&] {
      return "value is cut after " + std::to_string(runtime::kLongestIntegerRun) +
             " characters; the rest, " + Quoted(DataFile::kStats, found.excess) +
             ", is read as the next creature name";
    });
  }
}

// A negative index means that the table had no room. Creature and stat are judged apart, so one
// record can bring both reports, and a name is told of at its first dropped record for as long as
// FirstTimeDropped can remember it.
void StatFileCheck::CheckDropped(int32_t c, int32_t s) {
  if (c < 0 && FirstTimeDropped(dropped_creatures_, creature_)) {
    out_.ReportWith(Cause::kCreatureDropped, At(creature_at_), [&] {
      return "creature " + Quoted(DataFile::kStats, creature_) +
             " is dropped with all its records: the " + "table already holds " +
             std::to_string(creast_u::MaxCreatures) + " creatures";
    });
  }
  if (s >= 0 || !FirstTimeDropped(dropped_stats_, stat_)) return;
  if (!GroupKnown(group_)) {
    out_.ReportWith(Cause::kGroupDropped, At(group_at_), [&] {
      return "group " + Quoted(DataFile::kStats, group_) + " is dropped: the table already holds " +
             std::to_string(creast_u::MaxStatGroups) + " groups; so is stat " +
             Quoted(DataFile::kStats, stat_) + ", with all its records";
    });
  } else {
    out_.ReportWith(Cause::kStatDropped, At(stat_at_), [&] {
      return "stat " + Quoted(DataFile::kStats, stat_) +
             " is dropped with all its records: the table " + "already holds " +
             std::to_string(creast_u::MaxStats) + " stats";
    });
  }
}

void StatFileCheck::CheckStat(int32_t s) {
  if (stat_first_at_[s] == kWholeFile) {
    stat_first_at_[s] = stat_at_;
    stat_group_at_[s] = group_at_;
    const int32_t g = Stats[s].group;
    // Several stats can share a group, so the flag sends the group's name through CheckNewName
    // once, not with each new stat.
    if (!group_checked_[g]) {
      group_checked_[g] = true;
      CheckNewName(NameKind::kGroup, g, group_, group_at_);
    }
    CheckNewName(NameKind::kStat, s, stat_, stat_at_);
  }
  // The group from the stat's first record stands. If a stat comes under group A and later under
  // B, the later record is reported at B, with a note at the place where the stat joined A.
  const std::string& first_group = StatGroups[Stats[s].group].name;
  if (first_group != group_ && out_.Wants(Cause::kStatInOtherGroup, At(group_at_))) {
    out_.Add(
        Cause::kStatInOtherGroup, At(group_at_),
        "stat " + Quoted(DataFile::kStats, stat_) + " already belongs to group " +
            Quoted(DataFile::kStats, first_group) + "; group " + Quoted(DataFile::kStats, group_) +
            " is ignored",
        {Note{At(stat_group_at_[s]), "stat " + Quoted(DataFile::kStats, stat_) + " joined group " +
                                         Quoted(DataFile::kStats, first_group) + " here"}});
  }
}

void StatFileCheck::CheckStored(int32_t c, int32_t s, int32_t value, const Value& found) {
  // The old offset is read before it is overwritten, so each replacement points to the record just
  // before it: with records at offsets 10, 50 and 90, the report at 50 refers to 10 and the one at
  // 90 to 50.
  const uint64_t earlier = given_at_[c][s];
  given_at_[c][s] = creature_at_;
  if (earlier != kWholeFile && out_.Wants(Cause::kValueReplaced, At(creature_at_))) {
    out_.Add(Cause::kValueReplaced, At(creature_at_),
             "creature " + Quoted(DataFile::kStats, creature_) + " already has a value on stat " +
                 Quoted(DataFile::kStats, stat_) + "; this record replaces it",
             {Note{At(earlier), "the earlier value"}});
  }
  // Tested before the magnitude, so the marker gets this message alone.
  if (value == NoValue) {
    out_.Report(Cause::kValueMeansNone, At(found.at),
                "value 32000 means \"no value\": this record counts as absent");
  } else if (creast_u::BeyondSafeMagnitude(value)) {
    out_.ReportWith(Cause::kValueWraps, At(found.at), [&] {
      return "value " + std::to_string(value) + " is beyond " +
             std::to_string(creast_u::kLargestSafeMagnitude) +
             " in magnitude, so scores with it wrap around";
    });
  }
}

// A record can be dropped for its creature, its stat or both, so the later steps run just for the
// indexes that exist. CheckStored needs both, since it indexes given_at_ by them.
void StatFileCheck::RecordAdded(int32_t c, int32_t s, int32_t value) {
  const Value found = FindValue();
  CheckValueRun(found);
  CheckDropped(c, s);
  if (c >= 0 && creature_first_at_[c] == kWholeFile) {
    creature_first_at_[c] = creature_at_;
    CheckNewName(NameKind::kCreature, c, creature_, creature_at_);
  }
  if (s >= 0) CheckStat(s);
  if (c >= 0 && s >= 0) CheckStored(c, s, value, found);
}

bool StatFileCheck::ValueRejected() {
  const Value found = FindValue();
  const uint64_t stat_line = text_.At(stat_at_).line, value_line = text_.At(found.at).line;
  if (value_line == stat_line) {
    out_.Report(Cause::kInvalidValue, At(found.at), InvalidValue(DataFile::kStats, found.text));
    return true;
  }
  // The value was looked for past the end of the record's line: the record has none there, and
  // the word taken for it begins what follows, which can no longer be read as createst would.
  if (!out_.Wants(Cause::kInvalidValue, At(creature_at_))) return false;
  // No more of each name than a quote shows.
  auto part = [](std::string_view name) { return std::string(name.substr(0, kLongestQuote)); };
  const std::string record = part(creature_) + " " + part(group_) + " " + part(stat_);
  out_.Add(Cause::kInvalidValue, At(creature_at_),
           "record " + Quoted(DataFile::kStats, record) + " has no value on line " +
               std::to_string(stat_line) + ": createst reads the next word, " +
               Quoted(DataFile::kStats, found.text) + " on line " + std::to_string(value_line) +
               ", as its value, and it is not a valid integer",
           {Note{At(found.at), "the word read as the value"}});
  return false;
}

void StatFileCheck::LoadFailed(const runtime::RunFailure& failure) {
  out_.Report(Cause::kUnreadable, Place{DataFile::kStats}, failure.message);
}

void StatFileCheck::Finish() {
  ReportMixedNames();
  // Without a Ctrl-Z, text_end_ is the file size and the loop never runs. With one at offset 90 of
  // 100 bytes it looks at 91 to 99; blanks there are passed over, and the first other character
  // brings the one report, placed on the Ctrl-Z.
  for (uint64_t at = text_end_ + 1; at < bytes_.size(); ++at) {
    if (!runtime::IsBlank(bytes_[at])) {
      out_.Report(Cause::kTextAfterCtrlZ, Place{DataFile::kStats, text_end_},
                  "Ctrl-Z ends the file here; the text after it is ignored");
      return;
    }
  }
}

}  // namespace checker

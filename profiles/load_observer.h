// Watching the creature stat file loader.
//
// The loader is forgiving: it drops records that do not fit, lets a record replace an earlier
// value and ends quietly at an incomplete record. An observer sees every record as it is read,
// with the file offset of each of its words, so that a tool can tell the file's author what
// became of each record and where it was written. No observer is set unless a tool sets one,
// and without one the loader runs exactly as if there were no such thing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace creast_u {

class StatFileObserver {
 public:
  virtual ~StatFileObserver() = default;

  // The three name words of the next record, each with the offset of its first character,
  // before the value is read. An empty word means the file ended before it (its offset is the
  // end): the record is then dropped and loading ends. The words stay valid until the
  // record's RecordAdded returns (or the load ends), so they need not be copied.
  virtual void RecordNames(std::string_view creature, uint64_t creature_at, std::string_view group,
                           uint64_t group_at, std::string_view stat, uint64_t stat_at) = 0;

  // The record named last was read with value and has gone through AddCreatureStat, which
  // found its creature and its stat at the given table indices, or -1 where one did not fit.
  virtual void RecordAdded(int32_t creature, int32_t stat, int32_t value) = 0;

  // The value of the record named last does not convert. The run ends there with "Invalid
  // numeric input", as ever, unless this returns true: then the record's names are registered
  // as its record would register them, no value is stored, and loading goes on after the
  // value's characters, for a tool that tells of everything in the file.
  virtual bool ValueRejected() { return false; }
};

// Makes observer watch every later LoadCreatureStats; nullptr, the default, for none.
void SetStatFileObserver(StatFileObserver* observer);

}  // namespace creast_u

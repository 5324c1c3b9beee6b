// A hash index from names to their positions in a fixed-capacity name table.
//
// The profile tables look names up for every word of a data file, so a lookup must not cost
// more as the table fills. The index keeps, for each stored name, its position and its hash
// (length-checked FNV-1a) in an open-addressing table four times the table's capacity; the
// names themselves stay in the table that owns them. Since names are unique in their table,
// a lookup finds the one position a scan from the start would.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace creast_u {

inline uint32_t HashName(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

template <int Capacity>
class NameIndex {
 public:
  NameIndex() { Clear(); }

  void Clear() {
    slots_.fill(Slot{0, -1});
    longest_ = 0;
  }

  // Returns the position of name, or -1. name_at(position) gives the stored name there.
  // A name longer than every stored one is rejected before it is hashed.
  template <typename NameAt>
  int32_t Find(std::string_view name, NameAt name_at) const {
    if (name.size() > longest_) return -1;
    uint32_t hash = HashName(name);
    for (uint32_t i = hash & kMask;; i = (i + 1) & kMask) {
      const Slot& slot = slots_[i];
      if (slot.position < 0) return -1;
      if (slot.hash == hash && name_at(slot.position) == name) return slot.position;
    }
  }

  // Records that name is stored at position; name must not be present yet.
  void Insert(std::string_view name, int32_t position) {
    uint32_t hash = HashName(name);
    uint32_t i = hash & kMask;
    while (slots_[i].position >= 0) i = (i + 1) & kMask;
    slots_[i] = Slot{hash, static_cast<int16_t>(position)};
    if (name.size() > longest_) longest_ = name.size();
  }

 private:
  static constexpr uint32_t SlotCount() {
    uint32_t count = 1;
    while (count < 4u * Capacity) count <<= 1;
    return count;
  }
  static constexpr uint32_t kMask = SlotCount() - 1;

  struct Slot {
    uint32_t hash;
    int16_t position;
  };
  std::array<Slot, SlotCount()> slots_;
  std::size_t longest_ = 0;
};

}  // namespace creast_u

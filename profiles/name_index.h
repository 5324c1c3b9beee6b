// A hash index from names to their positions in a fixed-capacity name table.
//
// The profile tables look names up for every word of a data file, so a lookup must not cost
// more as the table fills, nor much more for a long name than for a short one. The index keeps,
// for each stored name, its position and its hash in an open-addressing table four times the
// table's capacity; the names themselves stay in the table that owns them. A name longer than
// every stored one is rejected at once. Since names are unique in their table, a lookup finds
// the one position a scan from the start would.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace creast_u {

namespace name_bytes {

// The 8 or 4 bytes at p, in memory order, at any alignment.
inline uint64_t Load64(const char* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}
inline uint64_t Load32(const char* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline uint64_t Mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

}  // namespace name_bytes

// The offsets of four overlapping 4-byte words that together cover a name of 4 to 16 bytes:
// 0, step, n - 4 - step and n - 4. Names of these lengths, the common ones, are hashed and
// compared through them without a branch on the length, which no processor predicts when the
// lengths vary.
inline bool FourWords(std::size_t n) { return n - 4 <= 12; }
inline std::size_t FourWordStep(std::size_t n) { return (n - 2) / 3; }

// Hashes name: a name of 4 to 16 bytes by its four words (FourWords), a longer one 8 bytes at a
// time, by its first and last 8 bytes and the words between them, a shorter one by its bytes,
// so that every byte counts and no byte outside the name is read. The words are multiplied
// apart and only then mixed together, so that a long name costs few more steps in a row than a
// short one, whatever prefix names share.
inline uint32_t HashName(std::string_view name) {
  using name_bytes::Load32;
  using name_bytes::Load64;
  using name_bytes::Mix;
  const char* p = name.data();
  const std::size_t n = name.size();
  uint64_t h = 0x9E3779B97F4A7C15ull * (n + 1);
  if (FourWords(n)) {
    const std::size_t step = FourWordStep(n);
    uint64_t front = Load32(p) << 32 | Load32(p + step);
    uint64_t back = Load32(p + n - 4 - step) << 32 | Load32(p + n - 4);
    h = Mix(h ^ front * 0xA24BAED4963EE407ull ^ back * 0x9FB21C651E98DF25ull);
  } else if (n > 16) {
    uint64_t middle = 0;
    for (std::size_t i = 8; i + 8 < n; i += 8) middle = std::rotl(middle, 29) ^ Load64(p + i);
    h ^= Load64(p) * 0xA24BAED4963EE407ull ^ Load64(p + n - 8) * 0x9FB21C651E98DF25ull ^
         middle * 0xC2B2AE3D27D4EB4Full;
    h = Mix(h);
  } else if (n > 0) {
    uint64_t bytes = uint64_t{static_cast<unsigned char>(p[0])} << 16 |
                     uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                     static_cast<unsigned char>(p[n - 1]);
    h = Mix(h ^ bytes);
  }
  return static_cast<uint32_t>(h);
}

// Byte-for-byte equality of two names, compared in the same words.
inline bool SameName(std::string_view a, std::string_view b) {
  using name_bytes::Load32;
  using name_bytes::Load64;
  const std::size_t n = a.size();
  if (b.size() != n) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (FourWords(n)) {
    const std::size_t step = FourWordStep(n);
    return ((Load32(p) ^ Load32(q)) | (Load32(p + step) ^ Load32(q + step)) |
            (Load32(p + n - 4 - step) ^ Load32(q + n - 4 - step)) |
            (Load32(p + n - 4) ^ Load32(q + n - 4))) == 0;
  }
  if (n > 16) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (Load64(p + i) != Load64(q + i)) return false;
    }
    return Load64(p + n - 8) == Load64(q + n - 8);
  }
  return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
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
      if (slot.hash == hash && SameName(name_at(slot.position), name)) return slot.position;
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

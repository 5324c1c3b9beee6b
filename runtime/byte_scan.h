// Tests on 16 bytes at once, for the readers' scans over buffered bytes.
//
// A Block16 holds 16 consecutive bytes; each test returns a mask with bit i set when byte i
// passes it. The readers combine the masks into "where does this run stop" and find the first
// set bit. On processors with SSE2 (every x86-64) the tests are vector instructions; elsewhere
// they are plain loops that give the same masks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace runtime {

#if defined(__SSE2__)

class Block16 {
 public:
  // Loads the 16 bytes at p; all of them must be readable (ByteFile::kReadSlack).
  static Block16 Load(const uint8_t* p) {
    return Block16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }

  // Bytes whose code is at most limit.
  uint32_t AtMost(uint8_t limit) const {
    return Mask(_mm_cmpeq_epi8(_mm_min_epu8(v_, Splat(limit)), v_));
  }
  // Bytes equal to c.
  uint32_t Equal(uint8_t c) const { return Mask(_mm_cmpeq_epi8(v_, Splat(c))); }
  // Bytes whose code lies in low..high.
  uint32_t InRange(uint8_t low, uint8_t high) const { return Mask(InRangeBytes(low, high)); }
  // Whether any byte of these blocks equals c, tested with a single mask.
  static bool AnyEqual(uint8_t c, Block16 a, Block16 b, Block16 d, Block16 e) {
    __m128i code = Splat(c);
    __m128i equal =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a.v_, code), _mm_cmpeq_epi8(b.v_, code)),
                     _mm_or_si128(_mm_cmpeq_epi8(d.v_, code), _mm_cmpeq_epi8(e.v_, code)));
    return Mask(equal) != 0;
  }
  // Bytes whose code lies in low..high or equals one of codes, as one mask: the tests are
  // combined before the mask is taken.
  template <typename... Codes>
  uint32_t InRangeOrEqual(uint8_t low, uint8_t high, Codes... codes) const {
    return Mask((InRangeBytes(low, high) | ... | _mm_cmpeq_epi8(v_, Splat(codes))));
  }

 private:
  __m128i InRangeBytes(uint8_t low, uint8_t high) const {
    __m128i offset = _mm_sub_epi8(v_, Splat(low));
    uint8_t width = static_cast<uint8_t>(high - low);
    return _mm_cmpeq_epi8(_mm_min_epu8(offset, Splat(width)), offset);
  }
  explicit Block16(__m128i v) : v_(v) {}
  static __m128i Splat(uint8_t c) { return _mm_set1_epi8(static_cast<char>(c)); }
  static uint32_t Mask(__m128i bytes) { return static_cast<uint32_t>(_mm_movemask_epi8(bytes)); }

  __m128i v_;
};

#else

class Block16 {
 public:
  static Block16 Load(const uint8_t* p) {
    Block16 block;
    std::memcpy(block.b_, p, 16);
    return block;
  }

  uint32_t AtMost(uint8_t limit) const {
    uint32_t mask = 0;
    for (int i = 0; i < 16; ++i) mask |= uint32_t{b_[i] <= limit} << i;
    return mask;
  }
  uint32_t Equal(uint8_t c) const {
    uint32_t mask = 0;
    for (int i = 0; i < 16; ++i) mask |= uint32_t{b_[i] == c} << i;
    return mask;
  }
  uint32_t InRange(uint8_t low, uint8_t high) const {
    uint32_t mask = 0;
    for (int i = 0; i < 16; ++i) mask |= uint32_t{b_[i] >= low && b_[i] <= high} << i;
    return mask;
  }
  template <typename... Codes>
  uint32_t InRangeOrEqual(uint8_t low, uint8_t high, Codes... codes) const {
    return (InRange(low, high) | ... | Equal(static_cast<uint8_t>(codes)));
  }
  static bool AnyEqual(uint8_t c, Block16 a, Block16 b, Block16 d, Block16 e) {
    return (a.Equal(c) | b.Equal(c) | d.Equal(c) | e.Equal(c)) != 0;
  }

 private:
  uint8_t b_[16]{};
};

#endif

// 32 consecutive bytes, tested as two blocks of 16: the masks have bit i for byte i.
class Block32 {
 public:
  static Block32 Load(const uint8_t* p) { return Block32(Block16::Load(p), Block16::Load(p + 16)); }
  uint32_t AtMost(uint8_t limit) const { return low_.AtMost(limit) | high_.AtMost(limit) << 16; }
  uint32_t Equal(uint8_t c) const { return low_.Equal(c) | high_.Equal(c) << 16; }
  uint32_t InRange(uint8_t low, uint8_t high) const {
    return low_.InRange(low, high) | high_.InRange(low, high) << 16;
  }
  template <typename... Codes>
  uint32_t InRangeOrEqual(uint8_t low, uint8_t high, Codes... codes) const {
    return low_.InRangeOrEqual(low, high, codes...) | high_.InRangeOrEqual(low, high, codes...)
                                                          << 16;
  }

 private:
  Block32(Block16 low, Block16 high) : low_(low), high_(high) {}
  Block16 low_, high_;
};

// 64 consecutive bytes, tested as four blocks of 16: the masks have bit i for byte i.
class Block64 {
 public:
  static Block64 Load(const uint8_t* p) {
    return Block64(Block16::Load(p), Block16::Load(p + 16), Block16::Load(p + 32),
                   Block16::Load(p + 48));
  }
  uint64_t AtMost(uint8_t limit) const {
    return uint64_t{b0_.AtMost(limit)} | uint64_t{b1_.AtMost(limit)} << 16 |
           uint64_t{b2_.AtMost(limit)} << 32 | uint64_t{b3_.AtMost(limit)} << 48;
  }
  // Whether any of the 64 bytes equals c.
  bool Contains(uint8_t c) const { return Block16::AnyEqual(c, b0_, b1_, b2_, b3_); }

 private:
  Block64(Block16 b0, Block16 b1, Block16 b2, Block16 b3) : b0_(b0), b1_(b1), b2_(b2), b3_(b3) {}
  Block16 b0_, b1_, b2_, b3_;
};

// The length of the run at the start of the count bytes at p that holds no byte stop() marks,
// where stop(block) gives the mask of the bytes a run must stop at. Reads in blocks of 16, so
// up to 15 bytes past p + count must be readable; they never count.
template <typename Stop>
inline std::size_t RunLength(const uint8_t* p, std::size_t count, Stop stop) {
  for (std::size_t i = 0; i < count; i += 16) {
    uint32_t mask = stop(Block16::Load(p + i));
    if (mask != 0) {
      std::size_t at = i + static_cast<std::size_t>(std::countr_zero(mask));
      return at < count ? at : count;
    }
  }
  return count;
}

}  // namespace runtime

#include "checker/checks/source_text.h"

#include <algorithm>
#include <cstring>

namespace checker {
namespace {

// The line feeds in [begin, end), eight bytes at a time: a byte of x is 0x80 exactly where the
// word's byte is a line feed, and the multiplication sums the ones that (x >> 7) has there.
uint64_t CountLineFeeds(const char* begin, const char* end) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr uint64_t kFeeds = 0x0A0A0A0A0A0A0A0Au;
  constexpr uint64_t kOnes = 0x0101010101010101u;
  uint64_t count = 0;
  const char* p = begin;
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const uint64_t zero_where_feed = word ^ kFeeds;
    const uint64_t x = ~(((zero_where_feed & kLow7) + kLow7) | zero_where_feed | kLow7);
    count += ((x >> 7) * kOnes) >> 56;
  }
  for (; p < end; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}

}  // namespace

const std::vector<SourceText::Block>& SourceText::Blocks() const {
  if (blocks_.empty()) IndexBlocks();
  return blocks_;
}

void SourceText::IndexBlocks() const {
  std::string_view text = bytes();
  uint64_t lines = 0, line_start = 0;
  for (uint64_t begin = 0; begin <= text.size(); begin += kBlockSize) {
    blocks_.push_back(Block{lines, line_start});
    uint64_t end = std::min<uint64_t>(begin + kBlockSize, text.size());
    const char* first = text.data() + begin;
    uint64_t feeds = CountLineFeeds(first, text.data() + end);
    if (feeds > 0) {
      const void* last = memrchr(first, '\n', end - begin);
      line_start = static_cast<uint64_t>(static_cast<const char*>(last) - text.data()) + 1;
    }
    lines += feeds;
  }
}

LineColumn SourceText::At(uint64_t offset) const {
  std::string_view text = bytes();
  offset = std::min<uint64_t>(offset, text.size());
  // The index has a block for every offset up to the end, the end included.
  const Block& block = Blocks().at(offset / kBlockSize);
  uint64_t begin = offset / kBlockSize * kBlockSize;
  const char* first = text.data() + begin;
  uint64_t line = 1 + block.lines_before + CountLineFeeds(first, text.data() + offset);
  uint64_t line_start = block.line_start;
  if (const void* last = memrchr(first, '\n', offset - begin)) {
    line_start = static_cast<uint64_t>(static_cast<const char*>(last) - text.data()) + 1;
  }
  return LineColumn{line, offset - line_start + 1};
}

}  // namespace checker

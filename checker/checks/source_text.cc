#include "checker/checks/source_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/byte_scan.h"

namespace checker {
namespace {

uint64_t CountLineFeeds(const char* begin, const char* end) {
  uint64_t count = 0;
  const char* p = begin;
  for (; end - p >= 16; p += 16) {
    uint32_t feeds = runtime::Block16::Load(reinterpret_cast<const uint8_t*>(p)).Equal('\n');
    count += static_cast<uint64_t>(std::popcount(feeds));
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

uint64_t ColumnOf(std::string_view text, uint64_t offset) {
  offset = std::min<uint64_t>(offset, text.size());
  const void* feed = memrchr(text.data(), '\n', offset);
  uint64_t line_start =
      feed == nullptr ? 0 : static_cast<uint64_t>(static_cast<const char*>(feed) - text.data()) + 1;
  return offset - line_start + 1;
}

}  // namespace checker

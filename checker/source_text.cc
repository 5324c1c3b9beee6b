/*
 * Indexes where each line starts, so that a position is found by binary search, and reads files
 * whole.
 */
#include "checker/source_text.h"

#include <algorithm>

#include "runtime/byte_file.h"

namespace checker {

SourceText::SourceText(std::string bytes) : bytes_(std::move(bytes)) {
  line_starts_.push_back(0);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (bytes_[i] == '\n') line_starts_.push_back(i + 1);
  }
}

LineColumn SourceText::At(uint64_t offset) const {
  offset = std::min<uint64_t>(offset, bytes_.size());
  auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
  uint64_t line = static_cast<uint64_t>(after - line_starts_.begin());
  return LineColumn{line, offset - line_starts_[line - 1] + 1};
}

std::string ReadWholeFile(const char* path) {
  runtime::ByteFile file(path);
  std::string bytes;
  while (!file.AtEnd()) {
    bytes.append(reinterpret_cast<const char*>(file.Next()), file.Available());
    file.Take(file.Available());
  }
  return bytes;
}

}  // namespace checker

// The bytes of a data file, and the line and column of each byte in it.
//
// Positions are what an editor expects: lines counted from 1 and ended by a line feed (the CR
// of a CR LF counts as the last column of its line), columns counted in bytes from 1. The
// lines are not indexed one by one, which would cost memory in proportion to them: a small
// index of blocks, made on the first question, bounds the bytes each answer looks at.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/byte_file.h"

namespace checker {

struct LineColumn {
  uint64_t line;
  uint64_t column;
};

class SourceText {
 public:
  SourceText() : image_(runtime::FileImage::Of({})) {}
  explicit SourceText(runtime::FileImage image) : image_(std::move(image)) {}

  // The file's bytes, read once: what the loaders read and what positions and quotes come
  // from.
  const runtime::FileImage& image() const { return image_; }
  std::string_view bytes() const { return image_.bytes(); }

  // The line and column of the byte at offset; an offset at or past the end gives the place
  // right after the last byte.
  LineColumn At(uint64_t offset) const;

 private:
  // For each block of kBlockSize bytes: the lines before it, and where the line that holds
  // its first byte starts.
  static constexpr uint64_t kBlockSize = uint64_t{1} << 16;
  struct Block {
    uint64_t lines_before;
    uint64_t line_start;
  };
  void IndexBlocks() const;
  // The index, made on first use.
  const std::vector<Block>& Blocks() const;

  runtime::FileImage image_;
  mutable std::vector<Block> blocks_;
};

}  // namespace checker

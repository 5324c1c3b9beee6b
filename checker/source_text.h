// The bytes of a data file, and the line and column of each byte in it.
//
// Positions are what an editor expects: lines counted from 1 and ended by a line feed (the CR
// of a CR LF counts as the last column of its line), columns counted in bytes from 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace checker {

struct LineColumn {
  uint64_t line;
  uint64_t column;
};

class SourceText {
 public:
  SourceText() = default;
  explicit SourceText(std::string bytes);

  const std::string& bytes() const { return bytes_; }

  // The line and column of the byte at offset; an offset at or past the end gives the place
  // right after the last byte.
  LineColumn At(uint64_t offset) const;

 private:
  std::string bytes_;
  std::vector<uint64_t> line_starts_;  // offset of the first byte of each line
};

// Reads the whole file at path. A file that cannot be opened or read ends the run with an I/O
// failure, just as the loaders' own reads do.
std::string ReadWholeFile(const char* path);

}  // namespace checker

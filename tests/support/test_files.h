// Temporary folders and files for tests.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/synthetic_data.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of name inside the folder.
  std::string File(std::string_view name) const;
  // Writes bytes to the file name inside the folder, replacing it; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// Returns the whole content of the file at path; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);

// The two files of the sample data (data/ in the source folder).
DataPair SampleData();

// Writes bytes to the file at path, replacing it.
void WriteFile(const std::string& path, std::string_view bytes);

// Makes a byte string from a literal that may hold NUL bytes: Bytes("a\0b") has 3 bytes.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

}  // namespace testing_support

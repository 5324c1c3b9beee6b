/*
 * Gives tests a scratch folder and whole-file reads and writes in binary mode, so CR LF and NUL
 * bytes pass through unchanged. Failures are reported with ADD_FAILURE, which marks the test
 * failed but lets it run on, so callers continue with whatever was returned.
 */
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/run_program.h"

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/createst-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
  // folder name only after the call.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overloads report failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  // Give back permissions a test may have taken away, so everything can be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string file = File(name);
  WriteFile(file, bytes);
  return file;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DataPair SampleData() {
  const std::string data = SourceDir() + "/data/";
  return DataPair{ReadFile(data + "creastat.txt"), ReadFile(data + "creaques.txt")};
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream failed, so this check covers it too.
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace testing_support

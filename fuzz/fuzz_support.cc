/*
 * Gives fuzzers scratch files, refilled memory files and input splitting. The first call for a
 * scratch path makes the folder and registers its removal at exit; later calls reuse that path.
 * Failed file operations go through Check, which prints and aborts.
 */
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzz_support {
namespace {

std::string MakeScratchDir() {
  struct stat info;
  std::string base = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/createst-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

void RemoveScratchDir() {
  // With an error code, a failed removal does not throw during exit, which would terminate the
  // process.
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

}  // namespace

const std::string& ScratchDir() {
  // Never destroyed, so that the removal at exit still has it.
  static const std::string* const path = [] {
    auto* made = new std::string(MakeScratchDir());
    std::atexit(RemoveScratchDir);
    return made;
  }();
  return *path;
}

std::string ScratchFile(std::string_view name) { return ScratchDir() + "/" + std::string(name); }

void WriteFile(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "cannot create a scratch file");
  // write may take only part of the bytes, so the rest is retried; empty bytes leave an empty
  // file.
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    Check(written > 0, "cannot write a scratch file");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  close(fd);
}

void Refill(const runtime::MemoryFile& file, std::string_view bytes) {
  Check(file.Refill(bytes) == 0, "cannot refill a memory file");
}

InputParts SplitParts(std::string_view input) {
  InputParts split;
  // Stops at two markers to keep a slot for the rest: "a%%%%b%%%%c%%%%d" gives "a", "b" and
  // "c%%%%d". The parts are views into input, which must outlive them.
  while (split.count < 2) {
    std::size_t marker = input.find(InputParts::kMarker);
    if (marker == std::string_view::npos) break;
    split.parts[split.count++] = input.substr(0, marker);
    input.remove_prefix(marker + InputParts::kMarker.size());
  }
  split.parts[split.count++] = input;
  return split;
}

void Check(bool condition, const char* message) {
  if (condition) return;
  std::fprintf(stderr, "check failed: %s\n", message);
  std::abort();
}

}  // namespace fuzz_support

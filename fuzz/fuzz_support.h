// Helpers shared by the fuzzers: a private scratch folder for the data files that the loaders
// read by name, memory files to refill, and checks that stop the fuzzer with a
// message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/memory_file.h"

namespace fuzz_support {

// A folder of this process's own (on /dev/shm when it exists, so files stay in memory),
// removed with its files at exit. Made on first use.
const std::string& ScratchDir();

// The path of name inside the scratch folder.
std::string ScratchFile(std::string_view name);

// Writes bytes to the file at path, replacing it.
void WriteFile(const std::string& path, std::string_view bytes);

// Makes the memory file hold exactly bytes, and rewinds it; the process stops when it cannot.
void Refill(const runtime::MemoryFile& file, std::string_view bytes);

// An input of up to three parts separated by the marker "%%%%": the stat file, the question
// file and the keys (or standard input). count tells how many there are; with fewer markers
// the later parts are missing.
struct InputParts {
  static constexpr std::string_view kMarker = "%%%%";
  std::string_view parts[3];
  int count = 0;
};
InputParts SplitParts(std::string_view input);

// Stops the process with message when condition is false; libFuzzer records the input.
void Check(bool condition, const char* message);

inline std::string_view AsText(const uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support

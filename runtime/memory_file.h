// A file that lives in memory only, for a run played inside another program: the console reads
// its keys from one and writes its output into another (the checker's explanation of a sheet,
// the fuzzers).
#pragma once

#include <string>
#include <string_view>

namespace runtime {

class MemoryFile {
 public:
  // Makes an empty file; name is for the system's listings only. See valid().
  explicit MemoryFile(const char* name);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Whether the system made the file; when not, error() tells why (an errno value).
  bool valid() const { return fd_ >= 0; }
  int error() const { return error_; }

  // The descriptor, for console::Attach.
  int fd() const { return fd_; }

  // Makes the file hold exactly bytes, and puts its position at the start. Returns 0, or the
  // errno of the call that failed.
  int Refill(std::string_view bytes) const;

  // Everything the file holds, from its start; its position stays where it is.
  std::string Contents() const;

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace runtime

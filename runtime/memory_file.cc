/*
 * Wraps a memfd descriptor that is open from construction to destruction. Refill writes through
 * the file position, while Contents reads by explicit offsets and so leaves it alone.
 */
#include "runtime/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace runtime {

MemoryFile::MemoryFile(const char* name) : fd_(memfd_create(name, MFD_CLOEXEC)) {
  if (fd_ < 0) error_ = errno;
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) close(fd_);
}

int MemoryFile::Refill(std::string_view bytes) const {
  // Truncating does not move the position; without the seek, new bytes would land after a gap of
  // zeros.
  if (ftruncate(fd_, 0) < 0 || lseek(fd_, 0, SEEK_SET) < 0) return errno;
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return lseek(fd_, 0, SEEK_SET) < 0 ? errno : 0;
}

std::string MemoryFile::Contents() const {
  std::string bytes;
  struct stat status {};
  if (fstat(fd_, &status) < 0 || status.st_size <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    // An error or an early end keeps what was read so far; the resize below cuts off the unread
    // part.
    if (count <= 0) break;
    done += static_cast<std::size_t>(count);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace runtime

#include "runtime/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/failure.h"
#include "runtime/io_error.h"

namespace runtime {
namespace {

std::size_t read_buffer_size = kDefaultReadBufferSize;

// Opens name read-only. The descriptor is kept above 2, so a closed standard stream never
// becomes a data file by accident and keeps failing as closed.
int OpenForReading(const char* name) {
  int fd;
  do {
    fd = open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) FailSystem(errno, FailSite::kOpenFile);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    FailSystem(error, FailSite::kOpenFile);
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    FailIo(kFileAccessDenied, FailSite::kOpenFile);
  }
  if (fd <= STDERR_FILENO) {
    int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int error = errno;
    close(fd);
    if (high < 0) FailSystem(error, FailSite::kOpenFile);
    fd = high;
  }
  return fd;
}

}  // namespace

void SetReadBufferSize(std::size_t size) { read_buffer_size = size > 0 ? size : 1; }
std::size_t ReadBufferSize() { return read_buffer_size; }

ByteFile::ByteFile(const char* name)
    : fd_(OpenForReading(name)),
      buffer_(new uint8_t[1 + read_buffer_size + kReadSlack]),
      block_size_(read_buffer_size),
      next_(buffer_.get() + 1),
      end_(next_) {}

ByteFile::~ByteFile() { close(fd_); }

bool ByteFile::Refill() {
  if (eof_) return false;
  uint8_t* block = buffer_.get() + 1;
  if (end_ > block) buffer_[0] = end_[-1];
  ssize_t count;
  do {
    count = read(fd_, block, block_size_);
  } while (count < 0 && errno == EINTR);
  if (count < 0) FailSystem(errno, FailSite::kReadFile);
  block_offset_ += static_cast<uint64_t>(end_ - block);
  next_ = block;
  end_ = block + count;
  std::memset(end_, 0, kReadSlack);
  if (count == 0) eof_ = true;
  return count > 0;
}

}  // namespace runtime

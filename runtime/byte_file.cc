#include "runtime/byte_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/failure.h"
#include "runtime/io_error.h"

namespace runtime {
namespace {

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

ByteFile::ByteFile(const char* name, std::size_t block_size)
    : fd_(OpenForReading(name)),
      buffer_(new uint8_t[1 + std::max<std::size_t>(block_size, 1) + kReadSlack]),
      base_(buffer_.get()),
      block_size_(std::max<std::size_t>(block_size, 1)),
      next_(base_ + 1),
      end_(next_) {}

ByteFile::ByteFile(const FileImage& image)
    : fd_(-1),
      base_(reinterpret_cast<const uint8_t*>(image.storage_.data())),
      block_size_(0),
      next_(base_ + 1),
      end_(next_ + image.bytes().size()),
      eof_(true) {}

ByteFile::~ByteFile() {
  if (fd_ >= 0) close(fd_);
}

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
  std::memset(block + count, 0, kReadSlack);
  if (count == 0) eof_ = true;
  return count > 0;
}

FileImage::FileImage(const char* name) {
  int fd = OpenForReading(name);
  struct stat info;
  std::size_t expected = 0;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    expected = static_cast<std::size_t>(info.st_size);
  }
  // A regular file is read straight into storage of its size; a pipe, or a file that grows
  // while it is read, comes in through a block that is appended, so the storage grows only as
  // bytes arrive.
  storage_.reserve(1 + expected + ByteFile::kReadSlack);
  storage_.push_back('\0');
  std::size_t have = 1;
  storage_.resize(1 + expected);
  auto fail = [fd] {
    int error = errno;
    close(fd);
    FailSystem(error, FailSite::kReadFile);
  };
  while (have < storage_.size()) {
    ssize_t count = read(fd, storage_.data() + have, storage_.size() - have);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail();
    if (count == 0) break;
    have += static_cast<std::size_t>(count);
  }
  storage_.resize(have);
  char block[std::size_t{1} << 16];
  while (true) {
    ssize_t count = read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail();
    if (count == 0) break;
    storage_.append(block, static_cast<std::size_t>(count));
  }
  close(fd);
  storage_.append(ByteFile::kReadSlack, '\0');
}

FileImage FileImage::Of(std::string_view bytes) {
  FileImage image;
  image.storage_.reserve(1 + bytes.size() + ByteFile::kReadSlack);
  image.storage_.push_back('\0');
  image.storage_.append(bytes);
  image.storage_.append(ByteFile::kReadSlack, '\0');
  return image;
}

}  // namespace runtime

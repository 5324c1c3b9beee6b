#include "runtime/byte_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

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
      base_(reinterpret_cast<const uint8_t*>(image.storage_.get())),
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

void FileImage::Free::operator()(char* bytes) const { std::free(bytes); }

void FileImage::Reserve(std::size_t capacity) {
  // A large image is laid out in whole huge pages, which the system may then back with a few
  // large pages instead of thousands of small ones: each first touch of a page costs a fault.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  std::size_t length = 1 + capacity + ByteFile::kReadSlack;
  char* block = nullptr;
  if (length >= 2 * kHugePage) {
    length = (length + kHugePage - 1) / kHugePage * kHugePage;
    block = static_cast<char*>(std::aligned_alloc(kHugePage, length));
    if (block != nullptr) madvise(block, length, MADV_HUGEPAGE);
  } else {
    block = static_cast<char*>(std::malloc(length));
  }
  if (block == nullptr) throw std::bad_alloc();
  std::unique_ptr<char[], Free> grown(block);
  grown[0] = '\0';
  if (storage_) std::memcpy(grown.get() + 1, storage_.get() + 1, size_);
  storage_ = std::move(grown);
  capacity_ = capacity;
}

FileImage::FileImage(const char* name, std::size_t most) {
  int fd = OpenForReading(name);
  struct stat info;
  std::size_t expected = 0;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    expected = static_cast<std::size_t>(info.st_size);
  }
  auto too_large = [fd, most] {
    close(fd);
    throw FileTooLarge{most};
  };
  if (expected > most) too_large();
  // A regular file is read straight into storage of its size; a pipe, or a file that grows
  // while it is read, comes in through a block, and the storage grows only as bytes arrive.
  Reserve(expected);
  auto fail = [fd] {
    int error = errno;
    close(fd);
    FailSystem(error, FailSite::kReadFile);
  };
  char block[std::size_t{1} << 16];
  while (true) {
    const bool room = size_ < capacity_;
    ssize_t count = room ? read(fd, storage_.get() + 1 + size_, capacity_ - size_)
                         : read(fd, block, sizeof block);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail();
    if (count == 0) break;
    if (static_cast<std::size_t>(count) > most - size_) too_large();
    if (!room) {
      Reserve(std::max(2 * capacity_, std::max(size_ + sizeof block, sizeof block * 4)));
      std::memcpy(storage_.get() + 1 + size_, block, static_cast<std::size_t>(count));
    }
    size_ += static_cast<std::size_t>(count);
  }
  close(fd);
  std::memset(storage_.get() + 1 + size_, 0, ByteFile::kReadSlack);
}

FileImage FileImage::Of(std::string_view bytes) {
  FileImage image;
  image.Reserve(bytes.size());
  if (!bytes.empty()) std::memcpy(image.storage_.get() + 1, bytes.data(), bytes.size());
  image.size_ = bytes.size();
  std::memset(image.storage_.get() + 1 + image.size_, 0, ByteFile::kReadSlack);
  return image;
}

}  // namespace runtime

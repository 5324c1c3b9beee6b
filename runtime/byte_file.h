// Files read as bytes, through a buffer.
//
// ByteFile opens a data file read-only and hands out its bytes one at a time or as runs of
// buffered bytes, with a one-byte step back. Reads go to the system one block at a time, and a
// step back is a move inside the buffer, never a system call. Failures to open or read end the
// run with an I/O failure (failure.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace runtime {

// The size of the block that each file read asks the system for, unless the reader is given
// another: it suits large files. Tests give tiny sizes, which put every kind of token on a
// block boundary.
inline constexpr std::size_t kDefaultReadBufferSize = std::size_t{128} * 1024;

class FileImage;

class ByteFile {
 public:
  // Opens name for reading only, to be read block_size bytes at a time (0 counts as 1). A
  // missing file, a directory in its place or any refusal ends the run with the I/O failure
  // for it.
  explicit ByteFile(const char* name, std::size_t block_size = kDefaultReadBufferSize);
  // Reads the bytes of image, which must outlive the reader, as if they were the file: every
  // byte is buffered from the start, and no system call is made.
  explicit ByteFile(const FileImage& image);
  ~ByteFile();
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  // True when every byte of the file has been taken. Reads the next block when the buffer is
  // used up.
  bool AtEnd() { return next_ == end_ && !Refill(); }

  // Whether every byte of the file is buffered from the start and stays where it is, as when
  // the reader reads an image: pointers into the buffered bytes then stay valid as long as it.
  bool HoldsAll() const { return fd_ < 0; }

  // The next byte, without taking it. Requires !AtEnd().
  uint8_t Peek() const { return *next_; }
  // Takes the next byte. Requires !AtEnd().
  uint8_t Get() { return *next_++; }

  // The buffered bytes not yet taken, at least one unless AtEnd(); Take(n) takes n of them.
  // The kReadSlack bytes after them may be read too (they are zero or stale, never file
  // bytes), so that a scan can load whole blocks.
  static constexpr std::size_t kReadSlack = 32;
  const uint8_t* Next() const { return next_; }
  std::size_t Available() const { return static_cast<std::size_t>(end_ - next_); }
  void Take(std::size_t count) { next_ += count; }

  // Gives back the byte taken last, so that it is read again. Allowed once after each Get or
  // non-empty Take.
  void StepBack() { --next_; }

  // The offset in the file of the next byte.
  uint64_t Position() const { return block_offset_ + static_cast<uint64_t>(next_ - base_) - 1; }

 private:
  bool Refill();

  int fd_;  // -1 for an image
  // base_[0] keeps the byte before the block, then come the block and kReadSlack bytes. It is
  // buffer_ for a file, and the image's storage for an image.
  std::unique_ptr<uint8_t[]> buffer_;
  const uint8_t* base_;
  std::size_t block_size_;
  const uint8_t* next_;
  const uint8_t* end_;
  uint64_t block_offset_ = 0;  // file offset of base_[1]
  bool eof_ = false;
};

// The whole content of a file, read once into memory, for a tool that reads a file through a
// loader and then quotes it: both see the same bytes, even when the file is replaced or is a
// pipe. The readers' slack follows the bytes.
// A file holds more bytes than a FileImage may take.
struct FileTooLarge {
  std::size_t most;
};

class FileImage {
 public:
  // Reads every byte of the file at name, as a ByteFile would read it, with the same
  // failures. A file of more than most bytes is not read whole: the reading stops, and it
  // throws FileTooLarge (a regular file's size is known before anything is read).
  explicit FileImage(const char* name, std::size_t most = SIZE_MAX);
  // An image of the given bytes, as if a file held them.
  static FileImage Of(std::string_view bytes);

  std::string_view bytes() const { return std::string_view(storage_.get() + 1, size_); }

 private:
  FileImage() = default;
  friend class ByteFile;
  // Makes room for capacity bytes after the byte before them, keeping the bytes held.
  void Reserve(std::size_t capacity);

  // A byte before the file's bytes (for the reader's step back), the bytes, and room for the
  // reader's slack of zero bytes after them. Written only by the reads: never cleared first.
  struct Free {
    void operator()(char* bytes) const;
  };
  std::unique_ptr<char[], Free> storage_;
  std::size_t size_ = 0;      // the file's bytes
  std::size_t capacity_ = 0;  // the bytes storage_ has room for, slack not counted
};

}  // namespace runtime

// Text files read character by character, as the creature stat file is.
//
// A text file ends at its last byte or at its first Ctrl-Z (code 26), whichever comes first:
// nothing after a Ctrl-Z is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/byte_file.h"
#include "runtime/ctrl_z.h"

namespace runtime {

// The most characters of a run that ReadInteger converts; the rest of a longer run stays
// unread.
inline constexpr std::size_t kLongestIntegerRun = 32;

class TextFile {
 public:
  // Opens name, to be read block_size bytes at a time, as ByteFile does.
  explicit TextFile(const char* name, std::size_t block_size = kDefaultReadBufferSize)
      : file_(name, block_size) {}
  // Reads the bytes of image (which must outlive the reader) as the file.
  explicit TextFile(const FileImage& image) : file_(image) {}

  // True at the end of the file or at its first Ctrl-Z.
  bool AtEnd() {
    if (!ended_ && (file_.AtEnd() || file_.Peek() == kCtrlZ)) ended_ = true;
    return ended_;
  }

  // The next character, without taking it, and taking it. Both require !AtEnd().
  uint8_t Peek() const { return file_.Peek(); }
  uint8_t Get() { return file_.Get(); }

  // The buffered characters not yet taken (they may include the ending Ctrl-Z); at least one
  // unless AtEnd(). Take(n) takes n of them, none of which may be a Ctrl-Z.
  const uint8_t* Next() const { return file_.Next(); }
  std::size_t Available() const { return file_.Available(); }
  void Take(std::size_t count) { file_.Take(count); }

  uint64_t Position() const { return file_.Position(); }

  // Whether every byte of the file is buffered and stays where it is (ByteFile::HoldsAll).
  bool HoldsAll() const { return file_.HoldsAll(); }

  // Takes the blanks (every character up to code 32) before the next other character or the
  // end of the file; returns AtEnd().
  bool SkipBlanks();

 private:
  ByteFile file_;
  bool ended_ = false;
};

// Reads one integer: skips every character up to code 32 (line breaks included), then takes
// the run of characters above 32 that follows, at most kLongestIntegerRun of them, leaving the
// character after the run unread, and converts it by the integer text form. When the file ends
// while skipping, the integer is 0. A run that does not convert ends the run with "Invalid
// numeric input". The common case is in line, so that the loader's loop does not pay a call
// per value.
inline int32_t ReadInteger(TextFile& file);

// The value of a run ReadInteger has taken, by the integer text form; a run that does not
// convert ends the run with "Invalid numeric input".
inline int32_t IntegerValue(std::string_view run);

}  // namespace runtime

#include "runtime/text_file_detail.h"

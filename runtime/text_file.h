// Text files read character by character, as the creature stat file is.
//
// A text file ends at its last byte or at its first Ctrl-Z (code 26), whichever comes first:
// nothing after a Ctrl-Z is ever read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/byte_file.h"
#include "runtime/byte_scan.h"
#include "runtime/failure.h"
#include "runtime/integer_text.h"
#include "runtime/io_error.h"

namespace runtime {

inline constexpr uint8_t kCtrlZ = 26;

class TextFile {
 public:
  explicit TextFile(const char* name) : file_(name) {}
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

  // Takes the blanks (every character up to code 32) before the next other character or the
  // end of the file; returns AtEnd().
  bool SkipBlanks();

  // Where FindBufferedWord finds a word: Next()[blanks .. blanks + length); ends_file tells
  // whether the character after it is the Ctrl-Z that ends the file rather than a blank.
  struct BufferedWord {
    std::size_t blanks;
    std::size_t length;
    bool ends_file;
  };

  // Finds the next word (a run of characters above code 32) among the buffered characters in
  // the common case: the blanks before it, the word (at most 16 characters) and the character
  // after it (a blank or the Ctrl-Z that ends the file) all lie in the next 32 buffered
  // characters. Then fills word and returns true; otherwise returns false. Takes nothing.
  // Everything is read off one load of 32 bytes, so that the next word can start as soon as
  // this one is found.
  bool FindBufferedWord(BufferedWord& word) const {
    std::size_t available = file_.Available();
    if (ended_ || available == 0) return false;
    Block32 window = Block32::Load(file_.Next());
    uint32_t blank = window.AtMost(' ');  // a Ctrl-Z among them
    uint32_t ctrl_z = window.Equal(kCtrlZ);
    uint32_t word_or_end = ~blank | ctrl_z;
    if (word_or_end == 0) return false;
    std::size_t start = static_cast<std::size_t>(std::countr_zero(word_or_end));
    if (start >= available || (ctrl_z >> start & 1) != 0) return false;
    uint32_t after = blank & (~uint32_t{0} << start);
    if (after == 0) return false;
    std::size_t end = static_cast<std::size_t>(std::countr_zero(after));
    if (end >= available || end - start > 16) return false;
    word = BufferedWord{start, end - start, (ctrl_z >> end & 1) != 0};
    return true;
  }

 private:
  ByteFile file_;
  bool ended_ = false;
};

// Reads one integer: skips every character up to code 32 (line breaks included), then takes
// the run of characters above 32 that follows, at most 32 of them, leaving the character after
// the run unread, and converts it by the integer text form. When the file ends while skipping,
// the integer is 0. A run that does not convert ends the run with "Invalid numeric input".
// The common case is in line, so that the loader's loop does not pay a call per value.
inline int32_t ReadInteger(TextFile& file);

// ReadInteger's way for a run that is not found in the buffered bytes' first window (after
// long blanks, across a block, at the end of the file, longer than 16 characters).
int32_t ReadIntegerAcrossBlocks(TextFile& file);

// The value of a run ReadInteger has taken, by the integer text form; a run that does not
// convert ends the run with "Invalid numeric input".
inline int32_t IntegerValue(std::string_view run) {
  std::optional<int32_t> value = ParseInteger(run);
  if (!value) FailIo(kInvalidNumericInput, FailSite::kTextInteger);
  return *value;
}

inline int32_t ReadInteger(TextFile& file) {
  TextFile::BufferedWord found;
  if (!file.FindBufferedWord(found)) return ReadIntegerAcrossBlocks(file);
  // The whole run is buffered and shorter than 32 characters: convert it where it lies.
  std::string_view run(reinterpret_cast<const char*>(file.Next()) + found.blanks, found.length);
  file.Take(found.blanks + found.length);
  return IntegerValue(run);
}

}  // namespace runtime

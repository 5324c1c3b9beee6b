// Data files written in another code page than 866.
//
// A questionnaire typed in a UTF-8 editor and not converted, or written on a system that uses
// code page 1251, loads without a complaint, but every Cyrillic text then shows as box-drawing
// characters and stray letters. Both leave a mark that code page 866 text does not have: bytes
// where code page 866 has box-drawing characters (B0..DF). In UTF-8 every Cyrillic letter
// begins with D0 or D1; in code page 1251 the capitals lie in C0..DF. Code page 866 text
// rarely holds those bytes, and hardly ever as part of a text that is valid UTF-8 from end to
// end, or of one made of nothing but code page 1251 capitals, small letters and punctuation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "checker/checks/diagnostics.h"

namespace checker {

// The encoding that text seems to be written in, when it is not code page 866.
ForeignEncoding GuessEncoding(std::string_view text);

// Watches the names and texts of one data file and warns once, at the first one written in
// another encoding, with the command that converts the file.
class EncodingWatch {
 public:
  // path: the file as the diagnostics name it; found is set to the encoding it warned about.
  EncodingWatch(DataFile file, std::string path, DiagnosticList& out, ForeignEncoding& found)
      : file_(file), path_(std::move(path)), out_(out), found_(found) {}

  // Looks at a name or text written at offset at; returns the encoding it seems to be in.
  ForeignEncoding Look(std::string_view text, uint64_t at);

 private:
  DataFile file_;
  std::string path_;
  DiagnosticList& out_;
  ForeignEncoding& found_;
  bool warned_ = false;
};

// path as one word of a shell command line.
std::string ShellWord(std::string_view path);

}  // namespace checker

// Conversion between code page 866 (the program's texts) and UTF-8 (what terminals and editors
// on this system show), through the system's iconv(3).
//
// Code page 866 has a character for every one of its 256 bytes, control bytes included, so a
// text converts from it whole. The other way, UTF-8 holds far more characters than code page
// 866: those it lacks, and bytes that are not UTF-8 at all, are dropped, never replaced by '?'
// or any other byte, because every byte that reaches the program can act as a key.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Which way a CodePageConverter converts.
enum class Conversion {
  kCp866ToUtf8,
  kUtf8ToCp866,
  kCp1251ToUtf8,  // code page 1251, which Windows uses for Cyrillic
};

// Converts a stream of text in one direction, in pieces as they arrive. Owns one iconv
// descriptor and closes it when it goes away.
class CodePageConverter {
 public:
  // Opens a converter; nothing when the system cannot convert code page 866.
  static std::optional<CodePageConverter> Open(Conversion conversion);

  ~CodePageConverter();
  CodePageConverter(CodePageConverter&& other) noexcept;
  CodePageConverter& operator=(CodePageConverter&& other) noexcept;
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  // Converts the whole characters at the start of pending, appends them to output and removes
  // them from pending. What stays in pending is the start of one UTF-8 character whose other
  // bytes have not arrived yet (at most 3 bytes): append the next piece and call again. At the
  // end of the stream whatever stays is an incomplete character; drop it.
  //
  // From UTF-8, characters code page 866 lacks and bytes that are not UTF-8 are dropped (a
  // malformed sequence as one unit, up to the first byte that cannot continue it). From code
  // page 866 nothing is dropped; should the system's tables lack a byte, it becomes U+FFFD.
  // Returns the number of characters dropped or replaced.
  std::size_t Convert(std::string& pending, std::string& output);

 private:
  CodePageConverter(void* descriptor, Conversion conversion)
      : descriptor_(descriptor), conversion_(conversion) {}

  void* descriptor_;  // the system's iconv_t
  Conversion conversion_;
};

// Returns a whole text in code page 866 converted to UTF-8. Uses a table of the 256 bytes built
// from iconv once per process; should the system be unable to convert code page 866, bytes
// 0..127 stay as they are and every other byte becomes U+FFFD.
std::string Cp866ToUtf8(std::string_view cp866);

// The same for a text in code page 1251.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Returns a whole text in UTF-8 converted to code page 866: characters it lacks, bytes that
// are not UTF-8 and an incomplete character at the end are dropped. Empty when the system
// cannot convert code page 866.
std::string Utf8ToCp866(std::string_view utf8);

}  // namespace runtime

// The character set creacheck writes names and texts from the data files in.
//
// The data files hold code page 866 bytes. On a terminal whose locale uses UTF-8 they are
// converted, so that a Cyrillic name reads as itself; otherwise they are written byte for
// byte, as stored. Everything else creacheck writes is ASCII, and file names are written as
// they were given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace checker {

// What the command line asks for: converted to UTF-8, byte for byte as stored, or as the
// locale's character set says.
enum class OutputEncoding : uint8_t { kLocale, kUtf8, kCp866 };

enum class Charset : uint8_t { kCp866, kUtf8 };

// The charset asked for, or for kLocale the one of the locale's character set (LC_CTYPE from
// the environment): UTF-8 when that is UTF-8, otherwise code page 866.
Charset ChooseCharset(OutputEncoding encoding);

// Bytes from a data file as they are written out in charset.
std::string Shown(std::string_view cp866, Charset charset);

// The number of columns text, written out in charset, takes on a terminal.
std::size_t Width(std::string_view text, Charset charset);

}  // namespace checker

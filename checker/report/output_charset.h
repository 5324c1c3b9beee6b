// The character set creacheck writes names and texts from the data files in.
//
// The data files hold code page 866 bytes. On a terminal whose locale uses UTF-8 they are
// converted, so that a Cyrillic name reads as itself; otherwise they are written byte for
// byte, as stored. Everything else creacheck writes is ASCII, and file names are written as
// they were given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "checker/program/arguments.h"

namespace checker {

enum class Charset : uint8_t { kCp866, kUtf8 };

// The charset asked for, or for kLocale the one of the locale's character set (LC_CTYPE from
// the environment): UTF-8 when that is UTF-8, otherwise code page 866.
Charset ChooseCharset(OutputEncoding encoding);

// The charset that Shown uses, for the whole run; code page 866 until set.
void SetOutputCharset(Charset charset);
Charset OutputCharset();

// Bytes from a data file as they are written out.
std::string Shown(std::string_view cp866);

// The number of columns text (already written out with Shown) takes on a terminal.
std::size_t ShownWidth(std::string_view text);

}  // namespace checker

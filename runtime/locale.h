// What the user's locale says about the terminal's character set.
#pragma once

namespace runtime {

// Whether the character set of the locale that the environment selects for LC_CTYPE is UTF-8.
// The program's own locale stays "C".
bool LocaleUsesUtf8();

}  // namespace runtime

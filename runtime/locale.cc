/*
 * Selects the environment's locale just long enough to ask for its character set, then sets
 * LC_CTYPE back to "C"; a locale that cannot be set gives false.
 */
#include "runtime/locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace runtime {

bool LocaleUsesUtf8() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  const bool utf8 = locale != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

}  // namespace runtime

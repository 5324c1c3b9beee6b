/*
 * Keeps one charset for the whole run and turns code page 866 bytes into it; ChooseCharset only
 * gives an answer, which takes effect once it is passed to SetOutputCharset.
 */
#include "checker/report/output_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "runtime/code_page.h"

namespace checker {
namespace {

Charset output_charset = Charset::kCp866;

}  // namespace

Charset ChooseCharset(OutputEncoding encoding) {
  switch (encoding) {
    case OutputEncoding::kUtf8:
      return Charset::kUtf8;
    case OutputEncoding::kCp866:
      return Charset::kCp866;
    case OutputEncoding::kLocale:
      break;
  }
  const char* locale = std::setlocale(LC_CTYPE, "");
  bool utf8 = locale != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The codeset follows the LC_CTYPE in force, so it is compared before this line; afterwards
  // character handling no longer depends on the environment.
  std::setlocale(LC_CTYPE, "C");
  return utf8 ? Charset::kUtf8 : Charset::kCp866;
}

void SetOutputCharset(Charset charset) { output_charset = charset; }
Charset OutputCharset() { return output_charset; }

std::string Shown(std::string_view cp866) {
  if (output_charset == Charset::kCp866) return std::string(cp866);
  return runtime::Cp866ToUtf8(cp866);
}

std::size_t ShownWidth(std::string_view text) {
  return output_charset == Charset::kUtf8 ? runtime::Utf8Length(text) : text.size();
}

}  // namespace checker

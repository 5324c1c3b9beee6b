/*
 * Picks the output charset, then converts and measures data-file text to match; Width expects text
 * as Shown returns it, not the stored bytes.
 */
#include "checker/report/charset.h"

#include "runtime/code_page.h"
#include "runtime/locale.h"
#include "runtime/utf8.h"

namespace checker {

Charset ChooseCharset(OutputEncoding encoding) {
  switch (encoding) {
    case OutputEncoding::kUtf8:
      return Charset::kUtf8;
    case OutputEncoding::kCp866:
      return Charset::kCp866;
    case OutputEncoding::kLocale:
      break;
  }
  return runtime::LocaleUsesUtf8() ? Charset::kUtf8 : Charset::kCp866;
}

std::string Shown(std::string_view cp866, Charset charset) {
  if (charset == Charset::kCp866) return std::string(cp866);
  return runtime::Cp866ToUtf8(cp866);
}

std::size_t Width(std::string_view text, Charset charset) {
  // A code page 866 byte is one column, while a Cyrillic letter in UTF-8 takes two bytes.
  return charset == Charset::kUtf8 ? runtime::Utf8Length(text) : text.size();
}

}  // namespace checker

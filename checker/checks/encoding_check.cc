#include "checker/checks/encoding_check.h"

#include "runtime/utf8.h"

namespace checker {
namespace {

bool IsBoxDrawing(uint8_t c) { return c >= 0xB0 && c <= 0xDF; }

// Whether c is a letter or a common punctuation mark of code page 1251 beyond ASCII.
bool IsCp1251Text(uint8_t c) {
  if (c >= 0xC0) return true;  // А..я
  switch (c) {
    case 0xA8:  // Ё
    case 0xB8:  // ё
    case 0xB9:  // №
    case 0x85:  // …
    case 0x96:  // –
    case 0x97:  // —
    case 0xAB:  // «
    case 0xBB:  // »
    case 0x91:  // ‘
    case 0x92:  // ’
    case 0x93:  // “
    case 0x94:  // ”
    case 0xA0:  // no-break space
      return true;
    default:
      return false;
  }
}

std::string_view Name(ForeignEncoding encoding) {
  return encoding == ForeignEncoding::kUtf8 ? "UTF-8" : "CP1251";
}

}  // namespace

ForeignEncoding GuessEncoding(std::string_view text) {
  bool box_drawing = false, capitals_1251 = false, small_1251 = false, all_1251 = true;
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 0x80) continue;
    box_drawing = box_drawing || IsBoxDrawing(c);
    capitals_1251 = capitals_1251 || (c >= 0xC0 && c <= 0xDF);
    small_1251 = small_1251 || c >= 0xE0;
    all_1251 = all_1251 && IsCp1251Text(c);
  }
  if (!box_drawing) return ForeignEncoding::kNone;
  // Box-drawing bytes are beyond ASCII, so a text that is UTF-8 holds a character beyond it.
  if (runtime::IsUtf8(text)) return ForeignEncoding::kUtf8;
  // Words of code page 1251: capitals with small letters after them, and nothing else beyond
  // ASCII but its punctuation.
  if (capitals_1251 && small_1251 && all_1251) return ForeignEncoding::kCp1251;
  return ForeignEncoding::kNone;
}

ForeignEncoding EncodingWatch::Look(std::string_view text, uint64_t at) {
  ForeignEncoding found = GuessEncoding(text);
  if (warned_ || found == ForeignEncoding::kNone) return found;
  warned_ = true;
  found_ = found;
  const std::string file = ShellWord(path_);
  const std::string converted = ShellWord(path_ + ".cp866");
  out_.Report(Cause::kForeignEncoding, Place{file_, at},
              "this text is written in " + std::string(Name(found)) +
                  ", not in code page 866, so createst shows it garbled; convert the file: "
                  "iconv -f " +
                  std::string(Name(found)) + " -t CP866 " + file + " > " + converted + " && mv " +
                  converted + " " + file);
  return found;
}

std::string ShellWord(std::string_view path) {
  bool plain = !path.empty(), control = false;
  for (char c : path) {
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '/' || c == '-' || c == '+' || c == ',');
    control = control || static_cast<uint8_t>(c) < 0x20 || c == 0x7F;
  }
  if (plain && path[0] != '-') return std::string(path);
  if (control) {
    // Control bytes are written out, never raw: the shell's $'...' reads them back.
    std::string word = "$'";
    for (char c : path) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte < 0x20 || byte == 0x7F) {
        constexpr char kDigits[] = "0123456789abcdef";
        word += "\\x";
        word.push_back(kDigits[byte >> 4]);
        word.push_back(kDigits[byte & 0xF]);
      } else if (c == '\'' || c == '\\') {
        word += '\\';
        word += c;
      } else {
        word += c;
      }
    }
    return word + "'";
  }
  std::string word = "'";
  for (char c : path) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

}  // namespace checker

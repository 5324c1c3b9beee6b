#include "checker/report/layout.h"

#include <algorithm>

#include "runtime/code_page.h"

namespace checker {

std::string ShownFrom(std::string_view bytes, ForeignEncoding encoding, Charset charset) {
  switch (encoding) {
    case ForeignEncoding::kNone:
      return Shown(bytes, charset);
    case ForeignEncoding::kUtf8:
      return charset == Charset::kUtf8 ? std::string(bytes) : runtime::Utf8ToCp866(bytes);
    case ForeignEncoding::kCp1251: {
      std::string utf8 = runtime::Cp1251ToUtf8(bytes);
      return charset == Charset::kUtf8 ? utf8 : runtime::Utf8ToCp866(utf8);
    }
  }
  return std::string(bytes);
}

std::string MessageText(const Message& message, Charset charset, const FileEncodings& encodings) {
  std::string text;
  for (const Message::Piece& piece : message.pieces()) {
    text += piece.from_data
                ? ShownFrom(piece.bytes, encodings[static_cast<std::size_t>(piece.file)], charset)
                : piece.bytes;
  }
  return text;
}

std::string ShownName(std::string_view cp866, Charset charset, std::size_t longest) {
  if (cp866.size() <= longest) return Shown(cp866, charset);
  return Shown(cp866.substr(0, longest - 3), charset) + "...";
}

std::string PadRight(std::string text, std::size_t width, Charset charset) {
  const std::size_t columns = Width(text, charset);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

std::string PadLeft(std::string text, std::size_t width, Charset charset) {
  const std::size_t columns = Width(text, charset);
  if (columns < width) text.insert(0, width - columns, ' ');
  return text;
}

std::string Printable(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      text.push_back(c);
      continue;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    text += "\\x";
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0xF]);
  }
  return text;
}

std::string Counted(uint64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::string Ordinal(uint64_t n) {
  const uint64_t tens = n % 100, ones = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : ones == 1              ? "st"
                       : ones == 2              ? "nd"
                       : ones == 3              ? "rd"
                                                : "th";
  return std::to_string(n) + suffix;
}

void Table::Add(std::vector<std::string> cells) {
  cells.resize(std::min(cells.size(), align_.size()));
  rows_.push_back(std::move(cells));
}

std::size_t Table::ColumnWidth(std::size_t column) const {
  std::size_t width = 0;
  for (const std::vector<std::string>& row : rows_) {
    if (column < row.size()) width = std::max(width, Width(row[column], charset_));
  }
  return width;
}

std::string Table::Text(std::string_view indent, std::string_view gap) const {
  std::vector<std::size_t> widths;
  for (std::size_t column = 0; column < align_.size(); ++column) {
    widths.push_back(ColumnWidth(column));
  }
  std::string text;
  for (const std::vector<std::string>& row : rows_) {
    std::size_t cells = row.size();
    while (cells > 0 && row[cells - 1].empty()) --cells;
    text += indent;
    for (std::size_t i = 0; i < cells; ++i) {
      if (i > 0) text += gap;
      const bool last = i + 1 == cells;
      if (align_[i] == Align::kRight) {
        text += PadLeft(row[i], widths[i], charset_);
      } else {
        text += last ? row[i] : PadRight(row[i], widths[i], charset_);
      }
    }
    text += "\n";
  }
  return text;
}

}  // namespace checker

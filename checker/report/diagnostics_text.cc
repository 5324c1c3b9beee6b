#include "checker/report/diagnostics_text.h"

#include <algorithm>
#include <cstring>

#include "checker/report/layout.h"
#include "runtime/utf8.h"

namespace checker {
namespace {

void AppendPlace(std::string& out, const Place& place, const DataFiles& files) {
  const auto file = static_cast<std::size_t>(place.file);
  out.append(Printable(files.shown[file]));
  if (place.offset != kWholeFile) {
    LineColumn at = files.texts[file].At(place.offset);
    out.append(":").append(std::to_string(at.line));
    out.append(":").append(std::to_string(at.column));
  }
  out.append(": ");
}

// The characters of bytes from a file in encoding before the byte at offset: one a byte, but
// for UTF-8, whose characters take several.
std::size_t CharactersIn(std::string_view bytes, ForeignEncoding encoding) {
  return encoding == ForeignEncoding::kUtf8 ? runtime::Utf8Length(bytes) : bytes.size();
}

}  // namespace

std::string SourceExcerpt(const SourceText& text, uint64_t offset, ForeignEncoding encoding,
                          Charset charset) {
  if (offset == kWholeFile) return "";
  const std::string_view bytes = text.bytes();
  offset = std::min<uint64_t>(offset, bytes.size());
  const uint64_t line_start = offset - (text.At(offset).column - 1);
  // Some columns before the caret, the rest after it, on a line of bounded length whatever the
  // file's.
  constexpr uint64_t kBefore = kExcerptColumns * 2 / 5;
  const uint64_t start = offset - line_start > kBefore ? offset - kBefore : line_start;
  const uint64_t most = std::min<uint64_t>(bytes.size() - start, kExcerptColumns);
  const void* feed = std::memchr(bytes.data() + start, '\n', most);
  uint64_t end = feed != nullptr
                     ? static_cast<uint64_t>(static_cast<const char*>(feed) - bytes.data())
                     : start + most;
  const bool cut = feed == nullptr && end < bytes.size();
  if (end > start && bytes[end - 1] == '\r') --end;
  std::string line(bytes.substr(start, end - start));
  // In UTF-8 a cut may fall inside a character: the cut keeps whole ones.
  if (cut && encoding == ForeignEncoding::kUtf8) {
    while (!line.empty() && (static_cast<uint8_t>(line.back()) & 0xC0) == 0x80) line.pop_back();
    if (!line.empty() && static_cast<uint8_t>(line.back()) >= 0xC0) line.pop_back();
  }
  for (char& c : line) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  const std::string lead = start > line_start ? "..." : "";
  std::size_t caret = lead.size() + CharactersIn(bytes.substr(start, offset - start), encoding);
  return "  " + lead + ShownFrom(line, encoding, charset) + (cut ? "..." : "") + "\n  " +
         std::string(caret, ' ') + "^\n";
}

std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files,
                              Charset charset, SourceLines source_lines) {
  std::string out;
  auto source = [&](const Place& place) {
    if (source_lines == SourceLines::kLeftOut) return;
    const auto file = static_cast<std::size_t>(place.file);
    out += SourceExcerpt(files.texts[file], place.offset, files.encodings[file], charset);
  };
  for (const Diagnostic& diagnostic : diagnostics) {
    AppendPlace(out, diagnostic.place, files);
    out.append(SeverityName(diagnostic.severity)).append(": ");
    out.append(MessageText(diagnostic.text, charset, files.encodings));
    // A warning ends with its kind, which -Wno-KIND turns off.
    if (diagnostic.severity == Severity::kWarning) {
      out.append(" [-W").append(CauseName(diagnostic.cause)).append("]");
    }
    out.append("\n");
    source(diagnostic.place);
    for (const Note& note : diagnostic.notes) {
      AppendPlace(out, note.place, files);
      out.append("note: ").append(MessageText(note.text, charset, files.encodings)).append("\n");
      source(note.place);
    }
  }
  return out;
}

}  // namespace checker

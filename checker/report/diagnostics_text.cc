#include "checker/report/diagnostics_text.h"

#include "checker/report/layout.h"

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

}  // namespace

std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files,
                              Charset charset) {
  std::string out;
  for (const Diagnostic& diagnostic : diagnostics) {
    AppendPlace(out, diagnostic.place, files);
    out.append(SeverityName(diagnostic.severity)).append(": ");
    out.append(MessageText(diagnostic.text, charset, files.encodings)).append("\n");
    for (const Note& note : diagnostic.notes) {
      AppendPlace(out, note.place, files);
      out.append("note: ").append(MessageText(note.text, charset, files.encodings)).append("\n");
    }
  }
  return out;
}

}  // namespace checker

#include "checker/diagnostics.h"

#include <algorithm>

namespace checker {
namespace {

void AppendPlace(std::string& out, const Place& place, const DataFiles& files) {
  const auto file = static_cast<std::size_t>(place.file);
  out.append(files.shown[file]);
  if (place.offset != kWholeFile) {
    LineColumn at = files.texts[file].At(place.offset);
    out.append(":").append(std::to_string(at.line));
    out.append(":").append(std::to_string(at.column));
  }
  out.append(": ");
}

}  // namespace

void SortDiagnostics(std::vector<Diagnostic>& diagnostics) {
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     if (a.place.file != b.place.file) return a.place.file < b.place.file;
                     // The file as a whole comes before any place in it.
                     uint64_t a_at = a.place.offset == kWholeFile ? 0 : a.place.offset + 1;
                     uint64_t b_at = b.place.offset == kWholeFile ? 0 : b.place.offset + 1;
                     return a_at < b_at;
                   });
}

std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files) {
  std::string out;
  for (const Diagnostic& diagnostic : diagnostics) {
    AppendPlace(out, diagnostic.place, files);
    out.append(diagnostic.severity == Severity::kError ? "error: " : "warning: ");
    out.append(diagnostic.text).append("\n");
    for (const Note& note : diagnostic.notes) {
      AppendPlace(out, note.place, files);
      out.append("note: ").append(note.text).append("\n");
    }
  }
  return out;
}

int ExitStatus(const std::vector<Diagnostic>& diagnostics) {
  if (diagnostics.empty()) return 0;
  bool error = std::any_of(diagnostics.begin(), diagnostics.end(),
                           [](const Diagnostic& d) { return d.severity == Severity::kError; });
  return error ? 2 : 1;
}

std::string Quoted(std::string_view bytes) {
  std::string out = "'";
  out.append(bytes).append("'");
  return out;
}

std::string DoubleQuoted(std::string_view bytes) {
  std::string out = "\"";
  out.append(bytes).append("\"");
  return out;
}

}  // namespace checker

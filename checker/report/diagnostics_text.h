// The diagnostics as text, in the form editors and compilers use: one line each, notes after
// their diagnostic, a warning ending with its kind, and under each line that names a place the
// source line there with a caret under the column:
//   FILE:LINE:COLUMN: warning: TEXT [-WKIND]
//     THE LINE OF THE FILE
//         ^
//   FILE:LINE:COLUMN: note: TEXT
//   FILE: error: TEXT          (about the file as a whole)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/report/charset.h"

namespace checker {

// Whether the source lines and their carets are written (they are left out for scripts).
enum class SourceLines : uint8_t { kShown, kLeftOut };

// Every diagnostic, with names, texts and source lines from the data files written out in
// charset.
std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files,
                              Charset charset, SourceLines source_lines);

// The line of text that holds offset, as it is shown under a diagnostic: at most about
// kExcerptColumns characters around the offset ("..." where the line goes on), control
// characters as blanks, then a line with a caret under the offset's character. Empty for
// kWholeFile.
inline constexpr std::size_t kExcerptColumns = 100;
std::string SourceExcerpt(const SourceText& text, uint64_t offset, ForeignEncoding encoding,
                          Charset charset);

}  // namespace checker

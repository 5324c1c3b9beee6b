// The diagnostics as text, one line each in the form editors understand, notes after their
// diagnostic:
//   FILE:LINE:COLUMN: warning: TEXT
//   FILE:LINE:COLUMN: note: TEXT
//   FILE: error: TEXT          (about the file as a whole)
#pragma once

#include <string>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/report/charset.h"

namespace checker {

// Every diagnostic, with names and texts from the data files written out in charset.
std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files,
                              Charset charset);

}  // namespace checker

// Checking a folder's data files: loading them as an interview does, with watchers on.
#pragma once

#include <string>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/checks/question_file_check.h"

namespace checker {

struct CheckResult {
  DataFiles files;
  std::vector<Diagnostic> diagnostics;  // in printing order
  uint64_t warnings = 0, errors = 0;    // in all, shown or not
  bool loaded = false;  // both files loaded without error: the module tables hold them
  // Where each stored question and option was written, by table index, for what later
  // analyses have to say about them.
  std::vector<StatementPlace> question_places, option_places;
  // Every diagnostic, also those not shown; later analyses add theirs here and then Refresh.
  DiagnosticList list;

  // Makes diagnostics, warnings and errors what list holds.
  void Refresh();
};

// Empties the module tables and loads the stat file and the question file of folder (the
// current directory when folder is empty) with the loaders an interview uses, then returns
// everything there is to say about them. Each file is read once, and the loader reads that
// copy, so positions and quotes always come from the bytes that were loaded. A failure that
// would end an interview ends the loading there and becomes an error.
CheckResult CheckDataFiles(const std::string& folder);

}  // namespace checker

// Checking a pair of data files: loading them as an interview does, with watchers on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/checks/question_file_check.h"
#include "runtime/byte_file.h"

namespace checker {

// How many entries the loaded tables hold.
struct TableCounts {
  int32_t creatures = 0, stats = 0, groups = 0, questions = 0, options = 0;
};

struct CheckResult {
  DataFiles files;
  // Every diagnostic, also those not shown; later analyses add theirs.
  DiagnosticList list;
  bool loaded = false;  // both files loaded without error: the module tables hold them
  TableCounts tables;   // as loaded
  // Where each stored question and option was written, by table index, for what later
  // analyses have to say about them.
  std::vector<StatementPlace> question_places, option_places;
  // Where each creature's first record is in the stat file, by table index.
  std::vector<uint64_t> creature_places;

  // The diagnostics in printing order (DiagnosticList::Sorted).
  std::vector<Diagnostic> Diagnostics() const { return list.Sorted(); }
  // How many warnings and errors there are, shown or not.
  uint64_t warnings() const { return list.warnings(); }
  uint64_t errors() const { return list.errors(); }
};

// The largest data file the checker reads: far more than any questionnaire needs, and little
// enough for the check to stay well within memory.
inline constexpr std::size_t kLargestDataFile = std::size_t{256} << 20;

// The bytes of a data file, read when the check needs them; throws runtime::RunFailure when
// the file cannot be read, and runtime::FileTooLarge when it holds more than it may.
using ReadDataFile = std::function<runtime::FileImage(DataFile file)>;

// Empties the module tables and loads the stat file and the question file with the loaders an
// interview uses, then returns everything there is to say about them. shown names the files in
// diagnostics (by DataFile); read gives their bytes, once each, and the loader reads that copy,
// so positions and quotes always come from the bytes that were loaded. The question file is
// read only when the stat file has loaded. A failure that would end an interview ends the
// loading there and becomes an error.
CheckResult CheckData(std::array<std::string, 2> shown, const ReadDataFile& read);

// CheckData on the files of folder (the current directory when folder is empty), each read
// only when it holds at most kLargestDataFile bytes.
CheckResult CheckDataFiles(const std::string& folder);

}  // namespace checker

// What the checker has to say about the data files, and how it is printed.
//
// Each diagnostic names a place in one of the two data files and is printed in the form
// editors understand:
//   FILE:LINE:COLUMN: warning: TEXT
//   FILE:LINE:COLUMN: note: TEXT        (places that explain the diagnostic above)
// or "FILE: error: TEXT" when it concerns the file as a whole (one that cannot be read).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/source_text.h"

namespace checker {

enum class DataFile : uint8_t { kStats = 0, kQuestions = 1 };

enum class Severity : uint8_t { kWarning, kError };

// The offset that stands for the file as a whole.
inline constexpr uint64_t kWholeFile = UINT64_MAX;

struct Place {
  DataFile file;
  uint64_t offset = kWholeFile;
};

struct Note {
  Place place;
  std::string text;
};

struct Diagnostic {
  Place place;
  Severity severity;
  std::string text;
  std::vector<Note> notes;
};

// The data files as the diagnostics name them, with their bytes for positions.
struct DataFiles {
  std::array<std::string, 2> shown;  // by DataFile
  std::array<SourceText, 2> texts;   // by DataFile; empty when the file could not be read
};

// Puts diagnostics in printing order: the stat file's first, each file's by position, those
// at one place in the order they were found.
void SortDiagnostics(std::vector<Diagnostic>& diagnostics);

// The printed form of every diagnostic, one line each, notes after their diagnostic.
std::string FormatDiagnostics(const std::vector<Diagnostic>& diagnostics, const DataFiles& files);

// 2 when there is an error, 1 when there are warnings only, 0 when there is nothing.
int ExitStatus(const std::vector<Diagnostic>& diagnostics);

// Bytes from a data file, shown between apostrophes ('Cat') or double quotes ("Who?").
std::string Quoted(std::string_view bytes);
std::string DoubleQuoted(std::string_view bytes);

}  // namespace checker

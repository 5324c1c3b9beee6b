// creacheck's command line.
//
//   creacheck [OPTION]... [FOLDER]
//
// Options may come before or after the folder; "--" ends the options. An option's value may be
// written as the next word or after '=' (--jobs 4, --jobs=4), except that of --balance, which
// is optional and so follows '=' or comes as the next word unless that word starts with '-' or
// names a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checker/checks/diagnostics.h"
#include "checker/report/charset.h"
#include "checker/report/diagnostics_text.h"

namespace checker {

enum class OutputFormat : uint8_t { kText, kJson };

// The most answer sheets --balance plays, and the default.
inline constexpr uint64_t kDefaultSheets = 1000000;
inline constexpr uint64_t kMostSheets = 1000000000000;
// The most threads --jobs starts.
inline constexpr uint32_t kMostJobs = 1024;
// The time the proof is given in all, by default and at most (--proof-time), in seconds.
inline constexpr uint32_t kDefaultProofSeconds = 30;
inline constexpr uint32_t kMostProofSeconds = 86400;

struct Options {
  std::string folder;  // empty: the current directory
  bool balance = false;
  uint64_t sheets = kDefaultSheets;
  uint32_t jobs = 0;  // 0: one per online processor
  uint32_t proof_seconds = kDefaultProofSeconds;
  std::optional<std::string> explain_keys;  // --explain KEYS
  OutputEncoding encoding = OutputEncoding::kLocale;
  OutputFormat format = OutputFormat::kText;
  bool quiet = false;
  std::vector<Cause> disabled;                     // -Wno-KIND: the kinds of warning turned off
  SourceLines source_lines = SourceLines::kShown;  // --no-caret leaves them out
};

enum class Command : uint8_t { kCheck, kHelp, kNotUnderstood };

struct ParsedArguments {
  Command command = Command::kCheck;
  Options options;
  // For kNotUnderstood: what is wrong, and the whole message (with the usage when it helps);
  // options.format tells whether a JSON document was asked for.
  std::string problem;
  std::string message;
};

// Reads the arguments after the program's name. The word after --balance is its number, or,
// when it names an existing folder and is no number, the folder.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The same, with is_folder telling whether a word names an existing folder.
using IsFolder = std::function<bool(const std::string& path)>;
ParsedArguments ParseArguments(const std::vector<std::string>& arguments,
                               const IsFolder& is_folder);

// The usage summary printed by --help.
extern const std::string_view kUsage;

}  // namespace checker

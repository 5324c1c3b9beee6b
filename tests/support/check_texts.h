// Checking a pair of data files that a test holds in memory, as creacheck checks the files of
// a folder but without the disk: the bytes go to checker::CheckData as file images, the way a
// virtual file system stands in for the disk. The files are shown in diagnostics as
// "creastat.txt" and "creaques.txt", as when creacheck checks the current folder.
#pragma once

#include <optional>
#include <string_view>

#include "checker/checks/check.h"
#include "tests/support/synthetic_data.h"

namespace testing_support {

// Checks the stat file and the question file with these bytes. std::nullopt stands for a
// file that is missing: reading it fails as opening a missing file does ("File not found").
// Leaves the module tables loaded, as checker::CheckData does.
checker::CheckResult CheckTexts(std::optional<std::string_view> stats,
                                std::optional<std::string_view> questions);

inline checker::CheckResult CheckTexts(const DataPair& pair) {
  return CheckTexts(pair.stats, pair.questions);
}

}  // namespace testing_support

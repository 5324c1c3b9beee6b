// What a long analysis tells of how far it has got, for a progress line (report/progress_line.h)
// or nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace checker {

class Progress {
 public:
  virtual ~Progress() = default;
  // done of total units in the stage named by what ("played", "searched"); the time left is
  // estimated from how long the stage has taken so far.
  virtual void Show(std::string_view what, uint64_t done, uint64_t total) = 0;
  // The analysis is done.
  virtual void Clear() = 0;
};

}  // namespace checker

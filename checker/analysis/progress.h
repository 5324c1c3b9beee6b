// What a long analysis tells of how far it has got, for a progress line (report/progress_line.h)
// or nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace checker {

// The work expected after the stage that tells its progress: units that cost what the stage's
// units cost, and stages of a time of their own (a proof within a budget).
struct LaterWork {
  uint64_t units = 0;
  double seconds = 0;
};

// How far a stage has got: done of total units, and the work expected after it.
struct Stage {
  std::string_view what;  // "played", "searched", "decided"
  uint64_t done = 0;
  uint64_t total = 0;
  std::string_view units = "answer sheets";
  LaterWork later;
};

class Progress {
 public:
  virtual ~Progress() = default;
  // Where the stage has got; the time left is estimated from how long it has taken so far.
  virtual void Show(const Stage& stage) = 0;
  // The analysis is done.
  virtual void Clear() = 0;
};

}  // namespace checker

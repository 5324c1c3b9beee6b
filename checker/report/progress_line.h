// How far a long balance report has got, on one line of standard error rewritten in place.
//
//   creacheck: played 1200000 of 4000000 answer sheets (30%), about 3 s left
//
// The line appears only once the report has taken over a second, and only when standard error
// is a terminal; it is cleared when the report is done, so that nothing of it stays on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "checker/analysis/progress.h"

namespace checker {

// The text of the line, for a stage that has taken seconds so far; the time left counts the
// later work too.
std::string ProgressText(const Stage& stage, double seconds);

// The line itself, written to sink; clock tells the seconds since some fixed time.
class ProgressLine : public Progress {
 public:
  ProgressLine(std::function<double()> clock, std::function<void(std::string_view)> sink);
  void Show(const Stage& stage) override;
  void Clear() override;

 private:
  std::function<double()> clock_;
  std::function<void(std::string_view)> sink_;
  double start_;
  std::string stage_;
  double stage_start_ = 0;
  std::size_t width_ = 0;  // of the line on screen, 0 for none
};

// A progress line on standard error when that is a terminal, or else nullptr.
std::unique_ptr<Progress> TerminalProgress();

}  // namespace checker

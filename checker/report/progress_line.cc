/*
 * Words the progress of a stage and draws it over the line drawn before. Show keeps the start time
 * of the current stage and the width of the text on screen; Clear uses that width to blank the
 * line.
 */
#include "checker/report/progress_line.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "runtime/console.h"

namespace checker {

std::string ProgressText(const Stage& stage, double seconds) {
  const uint64_t done = stage.done, total = stage.total;
  std::string text = "creacheck: " + std::string(stage.what) + " " + std::to_string(done) + " of " +
                     std::to_string(total) + " " + std::string(stage.units);
  if (total > 0) {
    // The cast drops the fraction: 2 of 3 shows as 66%.
    text += " (" +
            std::to_string(static_cast<unsigned>(100.0 * static_cast<double>(done) /
                                                 static_cast<double>(total))) +
            "%)";
  }
  // The min keeps the unsigned subtraction from wrapping when done is beyond total.
  const uint64_t units_left = total - std::min(done, total) + stage.later.units;
  if (done > 0 && units_left > 0) {
    // Assumes the speed so far holds: 1200000 of 4000000 in 1.5 s leaves 2800000, so 3.5 s, shown
    // as 4.
    const double left =
        seconds * static_cast<double>(units_left) / static_cast<double>(done) + stage.later.seconds;
    text += ", about " + std::to_string(static_cast<uint64_t>(std::ceil(left))) + " s left";
  }
  return text;
}

ProgressLine::ProgressLine(std::function<double()> clock,
                           std::function<void(std::string_view)> sink)
    : clock_(std::move(clock)), sink_(std::move(sink)), start_(clock_()) {}

void ProgressLine::Show(const Stage& stage) {
  const double now = clock_();
  // Comes before the one-second test, so that a stage's time counts from its first call even when
  // nothing is drawn yet.
  if (stage.what != stage_) {
    stage_ = stage.what;
    stage_start_ = now;
  }
  if (now - start_ <= 1.0) return;
  std::string text = ProgressText(stage, now - stage_start_);
  // Spaces cover what a longer line before left.
  std::string line = "\r" + text;
  if (text.size() < width_) line.append(width_ - text.size(), ' ');
  width_ = text.size();
  sink_(line);
}

void ProgressLine::Clear() {
  if (width_ == 0) return;
  sink_("\r" + std::string(width_, ' ') + "\r");
  width_ = 0;
}

std::unique_ptr<Progress> TerminalProgress() {
  if (!console::ErrorIsTerminal()) return nullptr;
  auto clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // A line that cannot be written is no reason to stop the report.
  return std::make_unique<ProgressLine>(clock, console::WriteError);
}

}  // namespace checker

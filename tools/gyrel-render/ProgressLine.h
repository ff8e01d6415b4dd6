#pragma once
// gyrel-render's progress on a terminal: one line, redrawn in place about
// four times a second, with the percentage, the speed and the time left.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace gyrel {

// m:ss, or h:mm:ss from an hour on; whole seconds, rounded down.
std::string DurationText(double seconds);

// "42%  31.6M iterations/s  0:12 elapsed  0:17 left": `done` of `total`
// iterations (both passes) after `seconds`.
std::string ProgressText(int percent, std::int64_t done, std::int64_t total, double seconds);

class ProgressLine {
 public:
  // For a render of n iterations a pass; shows nothing unless `onTerminal`.
  ProgressLine(std::int64_t n, std::ostream& out, bool onTerminal);

  // One report of the renderer, which reports every 100 iterations of
  // either pass, so that the reports count the iterations done.
  void Report(int percent);
  // Draws the line a last time, if it was drawn at all, and ends it.
  void End();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw();

  std::ostream& out_;
  const bool onTerminal_;
  const std::int64_t total_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point nextDraw_ = start_ + std::chrono::milliseconds(250);  // a first estimate needs a while
  std::int64_t reports_ = 0;
  int percent_ = 0;
  std::size_t drawnLength_ = 0;
  bool drawn_ = false;
};

}  // namespace gyrel

#pragma once
// gyrel-render's progress on a terminal: one line, redrawn in place about
// four times a second, with the percentage, the speed and the time left;
// for a sweep, the frames done and in flight instead of the speed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "Progress.h"
#include "SweepProgress.h"

namespace gyrel {

// m:ss, or h:mm:ss from an hour on; whole seconds, rounded down. From a
// century on, "more than a century".
std::string DurationText(double seconds);

// How far a render has come. The two passes count the same iterations, but
// the second runs on every thread it is given, so they take different times.
struct RenderProgress {
  std::int64_t perPass = 0;  // iterations each pass reports
  std::int64_t done = 0;     // iterations reported, both passes
  double seconds = 0;        // since the render started
  // When the second pass started, in seconds since the render started; read
  // once the first pass has reported its last iterations.
  double firstPassSeconds = 0;
  int threads = 1;  // threads of the second pass that run at once
  // Iterations done before this run began, by the run a render is taken up
  // from (a state file): they cost this run nothing.
  std::int64_t before = 0;
};

// The seconds the render still needs, from what each pass has cost so far:
// the first pass at its own rate; the second at its rate measured once it
// has reported, and before that at the first pass's rate on each of its
// threads (a step of either pass costs about the same). Nothing before
// anything is measured.
std::optional<double> SecondsLeft(const RenderProgress& progress);

// "42%  31.6M iterations/s  0:12 elapsed  0:17 left".
std::string ProgressText(int percent, const RenderProgress& progress);

// The seconds a sweep still needs after `seconds`, at the rate of the work
// this run has done so far: the frames finished and what those in flight
// have reached, the work of the states taken up left out. Nothing before
// anything is measured.
std::optional<double> SweepSecondsLeft(const SweepProgress& progress, double seconds);

// "41%  3 of 8 frames done, 2 in flight  0:12 elapsed  0:17 left".
std::string SweepProgressText(const SweepProgress& progress, double seconds);

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;
  using ReadClock = std::function<Clock::time_point()>;

  // For a render whose second pass runs `threads` threads at once; shows
  // nothing unless `onTerminal`. Tests bring a clock of their own.
  ProgressLine(int threads, std::ostream& out, bool onTerminal, ReadClock clock = Clock::now);

  // One report of the renderer: its pass, its iterations and its percentage.
  void Report(const Progress& progress);
  // One report of a sweep (never beside those of a render).
  void ReportSweep(const SweepProgress& progress);
  // Draws the line a last time, if it was drawn at all, and ends it.
  void End();

 private:
  void Draw(Clock::time_point now);

  std::ostream& out_;
  const bool onTerminal_;
  const int threads_;
  const ReadClock clock_;
  const Clock::time_point start_;
  Clock::time_point nextDraw_;
  Clock::time_point secondPassStart_;
  std::int64_t reports_ = 0;
  std::int64_t perPass_ = 0;  // the iterations each pass reports
  std::int64_t done_ = 0;     // the iterations reported, both passes
  std::int64_t before_ = 0;   // those done before this run began
  int percent_ = 0;
  std::optional<SweepProgress> sweep_;
  std::size_t drawnLength_ = 0;
  bool drawn_ = false;
};

}  // namespace gyrel

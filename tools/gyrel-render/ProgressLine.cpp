/*
 * Turns the reports of a render or a sweep into one line of text and redraws it in place. Report
 * and ReportSweep store the latest figures first; on a terminal they then read the clock and call
 * Draw once nextDraw_ has passed. Draw measures the time since start_ and hands the figures to the
 * text functions, which keep no state and leave out whatever cannot be estimated yet. End draws
 * past that time limit and breaks the line, so it belongs after the last report. Nothing here
 * locks: calls on one ProgressLine must not overlap.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>


namespace gyrel {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
// Reading the clock at every report would cost the scan measurably.
constexpr std::int64_t kReportsPerClockRead = 32;
// Beyond this a figure says nothing, and a whole number of seconds could
// pass what long long holds.
constexpr double kCentury = 100 * 365.25 * 24 * 3600;

double SecondsBetween(ProgressLine::Clock::time_point from, ProgressLine::Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

std::string DurationText(double seconds) {
  if (seconds >= kCentury) return "more than a century";
  const auto whole = static_cast<long long>(seconds > 0 ? seconds : 0);  // NaN too reads as 0
  char text[32];
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  } else {
    // 3725 seconds give 1:02:05: 3725 / 3600 is 1, 62 % 60 is 2 and 3725 % 60 is 5.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

std::optional<double> SecondsLeft(const RenderProgress& progress) {
  // Written as !(x > 0) so that NaN is turned away too. With done above 0 from here on, the bounds
  // of the clamp below are in order.
  if (progress.done <= 0 || progress.perPass <= 0 || !(progress.seconds > 0)) return std::nullopt;
  const auto perPass = static_cast<double>(progress.perPass);
  const auto done = static_cast<double>(progress.done);
  const double threads = std::max(progress.threads, 1);
  const double before = static_cast<double>(std::clamp<std::int64_t>(progress.before, 0, progress.done));
  if (done >= 2 * perPass) return 0.0;
  // Still in the first pass: its rest at its own rate, then the whole second pass at that rate
  // shared among the threads. With perPass 1000, done 400, before 0, 4 seconds and 4 threads, an
  // iteration costs 0.01 s, so 6 + 2.5 = 8.5 seconds are left.
  if (done < perPass) {
    if (done <= before) return std::nullopt;
    const double perIteration = progress.seconds / (done - before);
    return (perPass - done) * perIteration + perPass * perIteration / threads;
  }
  const double secondPassSeconds = progress.seconds - progress.firstPassSeconds;
  const double secondPassDone = done - perPass;
  // The measured rate already has all threads in it, so it is not divided by them again.
  if (secondPassDone > 0 && secondPassSeconds > 0) return (perPass - secondPassDone) * secondPassSeconds / secondPassDone;
  // Guessed from the first pass's own rate, where this run computed some of it.
  if (!(progress.firstPassSeconds > 0) || before >= perPass) return std::nullopt;
  const double firstPassPerIteration = progress.firstPassSeconds / (perPass - before);
  // The time already spent in the second pass comes off the guess: 1000 iterations scanned in 10 s
  // make 2.5 s on 4 threads, and 1 s into the pass 1.5 s are left.
  return std::max(perPass * firstPassPerIteration / threads - std::max(secondPassSeconds, 0.0), 0.0);
}

std::string ProgressText(int percent, const RenderProgress& progress) {
  std::string text = std::to_string(percent) + "%";
  if (progress.seconds > 0 && progress.done > progress.before) {
    // Iterations taken over from an earlier run are left out, or the speed would look too high
    // just after a render is taken up.
    const double perSecond = static_cast<double>(progress.done - std::max<std::int64_t>(progress.before, 0)) / progress.seconds;
    char rate[48];
    if (perSecond >= 1e6) {
      std::snprintf(rate, sizeof rate, "  %.1fM iterations/s", perSecond / 1e6);
    } else {
      std::snprintf(rate, sizeof rate, "  %.0f iterations/s", perSecond);
    }
    text += rate;
  }
  text += "  " + DurationText(progress.seconds) + " elapsed";
  if (const std::optional<double> left = SecondsLeft(progress)) text += "  " + DurationText(*left) + " left";
  return text;
}

std::optional<double> SweepSecondsLeft(const SweepProgress& progress, double seconds) {
  const std::int64_t thisRun = progress.reached - progress.before;
  // Comes before the test of thisRun, so that a finished sweep has 0 seconds left even if this run
  // added nothing.
  if (progress.reached >= progress.work) return 0.0;
  if (thisRun <= 0 || !(seconds > 0)) return std::nullopt;
  return static_cast<double>(progress.work - progress.reached) * seconds / static_cast<double>(thisRun);
}

std::string SweepProgressText(const SweepProgress& progress, double seconds) {
  const double share =
      progress.work > 0 ? static_cast<double>(progress.reached) / static_cast<double>(progress.work) : 0;
  // The cast cuts off, so a share of 0.999 shows as 99%.
  std::string text = std::to_string(static_cast<int>(std::clamp(share, 0.0, 1.0) * 100)) + "%  " +
                     std::to_string(progress.done) + " of " + std::to_string(progress.frames) + " frames done, " +
                     std::to_string(progress.inFlight) + " in flight  " + DurationText(seconds) + " elapsed";
  if (const std::optional<double> left = SweepSecondsLeft(progress, seconds))
    text += "  " + DurationText(*left) + " left";
  return text;
}

// Members are initialised in the order the class declares them: clock_ has to stay ahead of
// start_, and start_ ahead of the two times copied from it. The stream is held by reference and
// must outlive this object.
ProgressLine::ProgressLine(int threads, std::ostream& out, bool onTerminal, ReadClock clock)
    : out_(out),
      onTerminal_(onTerminal),
      threads_(threads),
      clock_(std::move(clock)),
      start_(clock_()),
      nextDraw_(start_ + kRedrawEvery),  // a first estimate needs a while
      secondPassStart_(start_) {}

void ProgressLine::Report(const Progress& progress) {
  percent_ = progress.percent;
  ++reports_;
  // Each pass reports its whole intervals of iterations.
  perPass_ = progress.total / kProgressEvery * kProgressEvery;
  // If kProgressEvery were 1000, a total of 2500 would give a perPass_ of 2000, and a Plot report
  // of 1000 a done_ of 3000.
  done_ = (progress.pass == RenderPass::Plot ? perPass_ : 0) + progress.done;
  // The first report comes one interval after where this run began: from
  // the origin, or from the point a render taken up had reached.
  if (reports_ == 1) before_ = std::max<std::int64_t>(done_ - kProgressEvery, 0);
  if (!onTerminal_) return;
  // The first pass's last report: the clock is read once more, for the
  // second pass's own rate.
  const bool firstPassEnds = progress.pass == RenderPass::Scan && progress.done == perPass_;
  if (!firstPassEnds && done_ / kProgressEvery % kReportsPerClockRead != 0) return;
  const Clock::time_point now = clock_();
  // Has to precede the redraw test, or a first pass ending between two redraws would leave no time
  // for the second pass to be measured from. Where no such report comes, secondPassStart_ stays at
  // start_ and all the time counts as the second pass's.
  if (firstPassEnds) secondPassStart_ = now;
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawEvery;
  Draw(now);
}

void ProgressLine::ReportSweep(const SweepProgress& progress) {
  // Once set, this makes Draw write the sweep's text instead of the render's.
  sweep_ = progress;
  ++reports_;
  if (!onTerminal_) return;
  const Clock::time_point now = clock_();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawEvery;
  Draw(now);
}

void ProgressLine::End() {
  // Reports count even when none was drawn, so a render shorter than the first redraw still gets
  // its line. Resetting both fields below makes a second End do nothing.
  if (!drawn_ && reports_ == 0) return;
  if (!onTerminal_) return;
  Draw(clock_());
  out_ << '\n' << std::flush;
  drawn_ = false;
  reports_ = 0;
}

void ProgressLine::Draw(Clock::time_point now) {
  const RenderProgress progress{perPass_, done_, SecondsBetween(start_, now),
                                SecondsBetween(start_, secondPassStart_), threads_, before_};
  std::string text =
      "gyrel-render: " + (sweep_ ? SweepProgressText(*sweep_, progress.seconds) : ProgressText(percent_, progress));
  // Taken before the padding: a line of 60 characters after one of 64 gets 4 spaces, and the next
  // is compared with 60.
  const std::size_t length = text.size();
  if (length < drawnLength_) text.append(drawnLength_ - length, ' ');  // wipes a longer line before it
  drawnLength_ = length;
  out_ << '\r' << text << std::flush;
  drawn_ = true;
}

}  // namespace gyrel

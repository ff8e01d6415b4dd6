#include "ProgressLine.h"

#include <cstdio>
#include <ostream>

namespace gyrel {
namespace {

constexpr std::int64_t kIterationsPerReport = 100;
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
// Reading the clock at every report would cost the scan measurably.
constexpr std::int64_t kReportsPerClockRead = 32;

}  // namespace

std::string DurationText(double seconds) {
  const auto whole = static_cast<long long>(seconds > 0 ? seconds : 0);
  char text[32];
  if (whole < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

std::string ProgressText(int percent, std::int64_t done, std::int64_t total, double seconds) {
  std::string text = std::to_string(percent) + "%";
  if (seconds > 0 && done > 0) {
    const double perSecond = static_cast<double>(done) / seconds;
    char rate[48];
    if (perSecond >= 1e6) {
      std::snprintf(rate, sizeof rate, "  %.1fM iterations/s", perSecond / 1e6);
    } else {
      std::snprintf(rate, sizeof rate, "  %.0f iterations/s", perSecond);
    }
    text += rate;
  }
  text += "  " + DurationText(seconds) + " elapsed";
  if (done > 0 && total >= done) {
    text += "  " + DurationText(seconds * static_cast<double>(total - done) / static_cast<double>(done)) + " left";
  }
  return text;
}

ProgressLine::ProgressLine(std::int64_t n, std::ostream& out, bool onTerminal)
    : out_(out), onTerminal_(onTerminal), total_(2 * (n / kIterationsPerReport) * kIterationsPerReport) {}

void ProgressLine::Report(int percent) {
  percent_ = percent;
  if (++reports_ % kReportsPerClockRead != 0 || !onTerminal_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawEvery;
  Draw();
}

void ProgressLine::End() {
  if (!drawn_ && reports_ == 0) return;
  if (!onTerminal_) return;
  Draw();
  out_ << '\n' << std::flush;
  drawn_ = false;
  reports_ = 0;
}

void ProgressLine::Draw() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  std::string text = "gyrel-render: " + ProgressText(percent_, reports_ * kIterationsPerReport, total_, seconds);
  const std::size_t length = text.size();
  if (length < drawnLength_) text.append(drawnLength_ - length, ' ');  // wipes a longer line before it
  drawnLength_ = length;
  out_ << '\r' << text << std::flush;
  drawn_ = true;
}

}  // namespace gyrel

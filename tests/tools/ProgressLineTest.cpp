// gyrel-render's progress line: its text, its estimate of the time left,
// when it is drawn, and what a terminal receives from the real program.

#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GyrelRenderProgram.h"
#include "OrbitScan.h"
#include "ProgramRun.h"
#include "TemporaryDirectory.h"
#include "TerminalOutput.h"

namespace gyrel {
namespace {

TEST(ProgressLine, DurationsAreMinutesThenHours) {
  const double century = 100 * 365.25 * 86400;
  const std::pair<double, const char*> cases[] = {
      {0, "0:00"},
      {9.99, "0:09"},
      {61, "1:01"},
      {3599, "59:59"},
      {3600, "1:00:00"},
      {3661.5, "1:01:01"},
      {86400 * 2, "48:00:00"},
      {-3, "0:00"},
      {std::nan(""), "0:00"},
      {century - 1, "876599:59:59"},
      // Past what a whole number of seconds in long long holds, too.
      {century, "more than a century"},
      {std::ldexp(1.0, 63), "more than a century"},
      {1e300, "more than a century"},
      {std::numeric_limits<double>::infinity(), "more than a century"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(ProgressLine, SaysThePercentageTheSpeedAndTheTimeLeft) {
  EXPECT_EQ(ProgressText(25, {100'000'000, 50'000'000, 2.0, 0, 1}), "25%  25.0M iterations/s  0:02 elapsed  0:06 left");
  EXPECT_EQ(ProgressText(100, {2000, 4000, 0.5, 0.25, 4}), "100%  8000 iterations/s  0:00 elapsed  0:00 left");
  // Nothing done yet: no speed and no estimate.
  EXPECT_EQ(ProgressText(0, {2000, 0, 0, 0, 1}), "0%  0:00 elapsed");
  // The most iterations at a crawl.
  EXPECT_EQ(ProgressText(0, {1'000'000'000'000'000'000, 100, 100, 0, 1}),
            "0%  1 iterations/s  1:40 elapsed  more than a century left");
}

TEST(ProgressLine, EachPassIsEstimatedAtItsOwnRate) {
  struct Case {
    const char* what;
    RenderProgress progress;
    std::optional<double> left;
  };
  const std::int64_t perPass = 100'000'000;
  const Case cases[] = {
      // A quarter of the first pass in 2 s: 6 s more of it, then the
      // second at its rate on each thread.
      {"first pass, one thread", {perPass, perPass / 4, 2, 0, 1}, 6 + 8},
      {"first pass, eight threads", {perPass, perPass / 4, 2, 0, 8}, 6 + 1},
      // The first pass took 8 s; nothing of the second reported yet.
      {"second pass, guessed", {perPass, perPass, 8.25, 8, 8}, 1 - 0.25},
      {"second pass, guessed, late", {perPass, perPass, 10, 8, 8}, 0},
      // A quarter of the second pass in 0.5 s: its own rate, not the guess.
      {"second pass, measured", {perPass, perPass + perPass / 4, 8.5, 8, 8}, 1.5},
      {"second pass, measured on one thread", {perPass, perPass + perPass / 2, 12, 8, 1}, 4},
      {"done", {perPass, 2 * perPass, 9, 8, 8}, 0},
      {"nothing done", {perPass, 0, 1, 0, 8}, std::nullopt},
      {"no time yet", {perPass, 100, 0, 0, 8}, std::nullopt},
      // Taken up from a state at 60 % of the first pass: a tenth of it in
      // 1 s is this run's rate, not the 70 % it has reached.
      {"first pass, taken up", {perPass, perPass * 7 / 10, 1, 0, 1, perPass * 6 / 10}, 3 + 10},
      {"second pass, guessed, taken up", {perPass, perPass, 4, 4, 8, perPass * 6 / 10}, 10.0 / 8},
      {"second pass alone, measured", {perPass, perPass + perPass / 4, 0.5, 0, 8, perPass}, 1.5},
      {"second pass alone, nothing yet", {perPass, perPass, 0.5, 0, 8, perPass}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> left = SecondsLeft(c.progress);
    ASSERT_EQ(left.has_value(), c.left.has_value()) << c.what;
    if (left) {
      EXPECT_NEAR(*left, *c.left, 1e-9) << c.what;
    }
  }
}

// The renderer's report number i (from 1) of a render of n iterations.
Progress NthReport(std::int64_t i, std::int64_t n) {
  const std::int64_t perPass = n / kProgressEvery;
  return i <= perPass ? ScanProgress(i * kProgressEvery, n) : PlotProgress((i - perPass) * kProgressEvery, n);
}

// A render as the renderer reports it, on a clock of the test's own: the
// first pass in `firstSeconds`, the second in `secondSeconds`, each at an
// even pace. Returns what a terminal would receive.
// A render taken up from a state begins `takenUpAt` iterations into the
// first pass, which then takes `firstSeconds` for the rest of it.
std::string ScriptedRender(std::int64_t n, int threads, double firstSeconds, double secondSeconds,
                           std::int64_t takenUpAt = 0) {
  using Clock = ProgressLine::Clock;
  const Clock::time_point start{};
  double now = 0;
  std::ostringstream out;
  ProgressLine line(threads, out, true,
                    [&] { return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(now)); });
  const std::int64_t reports = n / kProgressEvery;
  const std::int64_t skipped = takenUpAt / kProgressEvery;
  for (std::int64_t i = skipped + 1; i <= reports; ++i) {
    now = firstSeconds * static_cast<double>(i - skipped) / static_cast<double>(reports - skipped);
    line.Report(ScanProgress(i * kProgressEvery, n));
  }
  for (std::int64_t i = 1; i <= reports; ++i) {
    now = firstSeconds + secondSeconds * static_cast<double>(i) / static_cast<double>(reports);
    line.Report(PlotProgress(i * kProgressEvery, n));
  }
  line.End();
  return out.str();
}

struct DrawnLine {
  int percent;
  int elapsed;  // whole seconds, as shown
  int left;
};

int Seconds(const std::string& minutes, const std::string& seconds) {
  return std::stoi(minutes) * 60 + std::stoi(seconds);
}

std::vector<DrawnLine> DrawnLines(const std::string& received) {
  const std::regex drawn("\rgyrel-render: ([0-9]+)%  [0-9.]+M? iterations/s  ([0-9]+):([0-9][0-9]) elapsed  "
                         "([0-9]+):([0-9][0-9]) left *");
  std::vector<DrawnLine> lines;
  for (std::sregex_iterator it(received.begin(), received.end(), drawn), end; it != end; ++it) {
    const std::smatch& match = *it;
    lines.push_back({std::stoi(match[1]), Seconds(match[2], match[3]), Seconds(match[4], match[5])});
  }
  return lines;
}

// The second pass runs on every core; the percentage weighs both passes the
// same, but the time left is what the render still takes.
TEST(ProgressLine, TheTimeLeftIsWhatTheRenderStillTakes) {
  struct Case {
    const char* what;
    int threads;
    double firstSeconds, secondSeconds;
    bool guessable;  // the second pass runs as fast as the first pass's rate on its threads
    double takenUpAt = 0;  // the share of the first pass a state had done
  };
  const Case cases[] = {{"eight threads", 8, 40, 5, true},
                        {"one thread", 1, 20, 20, true},
                        {"eight threads, slower than they could", 8, 40, 20, false},
                        // 40 % of the first pass in 16 s: all of it would take 40 s.
                        {"taken up at 60 %, eight threads", 8, 16, 5, true, 0.6}};
  const std::int64_t n = 1'000'000;
  for (const Case& c : cases) {
    const std::string received = ScriptedRender(n, c.threads, c.firstSeconds, c.secondSeconds,
                                                static_cast<std::int64_t>(c.takenUpAt * static_cast<double>(n)));
    const std::vector<DrawnLine> lines = DrawnLines(received);
    const double total = c.firstSeconds + c.secondSeconds;
    ASSERT_GE(lines.size(), static_cast<std::size_t>(total * 3)) << c.what << received;
    EXPECT_EQ(std::count(received.begin(), received.end(), '\r'), static_cast<long>(lines.size())) << received;
    int previousPercent = 0;
    for (const DrawnLine& line : lines) {
      // The percentage is the reports' own, both passes weighing the same.
      EXPECT_GE(line.percent, previousPercent) << c.what;
      previousPercent = line.percent;
      const bool secondPass = line.percent > 50;
      if (!c.guessable && !secondPass) continue;
      // Both figures are rounded down to whole seconds.
      const double actuallyLeft = total - line.elapsed;
      EXPECT_LE(std::abs(line.left - actuallyLeft), 1.0)
          << c.what << ": " << line.percent << "% at " << line.elapsed << " s";
    }
    EXPECT_EQ(lines.back().percent, 100) << c.what;
    EXPECT_EQ(lines.back().left, 0) << c.what;
  }
}

TEST(ProgressLine, DrawsNothingOffATerminal) {
  std::ostringstream out;
  ProgressLine line(4, out, false);
  for (int i = 1; i <= 1000; ++i) line.Report(NthReport(i, 50000));
  line.End();
  EXPECT_EQ(out.str(), "");
}

TEST(ProgressLine, AShortRenderGetsOneClosingLine) {
  std::ostringstream out;
  ProgressLine line(4, out, true);
  for (int i = 1; i <= 1000; ++i) line.Report(NthReport(i, 50000));
  line.End();
  EXPECT_TRUE(std::regex_match(out.str(), std::regex("\rgyrel-render: 100%  [0-9.]+M? iterations/s  0:00 elapsed  0:00 left\n")))
      << out.str();
}

TEST(ProgressLine, NoReportsNoLine) {
  std::ostringstream out;
  ProgressLine line(4, out, true);
  line.End();
  EXPECT_EQ(out.str(), "");
}

TEST(ProgressLine, ASweepSaysItsFramesAndTheTimeLeft) {
  struct Case {
    SweepProgress progress;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      // Half the work in 10 s: 10 s more.
      {{8, 3, 2, 800, 400, 0}, 10, "50%  3 of 8 frames done, 2 in flight  0:10 elapsed  0:10 left"},
      // The states taken up did a quarter: this run's 200 in 20 s leaves 100 for 10 s.
      {{4, 1, 1, 400, 300, 100}, 20, "75%  1 of 4 frames done, 1 in flight  0:20 elapsed  0:10 left"},
      // Nothing of this run's own yet: no rate, no estimate.
      {{8, 2, 0, 800, 200, 200}, 5, "25%  2 of 8 frames done, 0 in flight  0:05 elapsed"},
      {{8, 0, 2, 800, 0, 0}, 0, "0%  0 of 8 frames done, 2 in flight  0:00 elapsed"},
      {{4, 4, 0, 400, 400, 0}, 1.5, "100%  4 of 4 frames done, 0 in flight  0:01 elapsed  0:00 left"},
      // Every frame's state was finished: nothing to do.
      {{4, 4, 0, 400, 400, 400}, 0, "100%  4 of 4 frames done, 0 in flight  0:00 elapsed  0:00 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(SweepProgressText(c.progress, c.seconds), c.text);
}

// A sweep's reports on a clock of the test's own: redrawn in place from a
// quarter of a second on, ended with a line break; nothing off a terminal.
TEST(ProgressLine, ASweepIsOneLineRedrawnInPlace) {
  using Clock = ProgressLine::Clock;
  for (const bool onTerminal : {true, false}) {
    double now = 0;
    std::ostringstream out;
    ProgressLine line(1, out, onTerminal, [&] {
      return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(now));
    });
    for (int step = 0; step <= 20; ++step) {
      now = step * 0.1;
      line.ReportSweep({4, step / 5, step < 20 ? 1 : 0, 400, step * 20, 0});
    }
    line.End();
    const std::string received = out.str();
    if (!onTerminal) {
      EXPECT_EQ(received, "");
      continue;
    }
    const std::regex drawn(
        "(\rgyrel-render: [0-9]+%  [0-4] of 4 frames done, [01] in flight  0:0[0-2] elapsed  "
        "0:0[0-2] left *)+\n");
    EXPECT_TRUE(std::regex_match(received, drawn)) << received;
    EXPECT_GE(std::count(received.begin(), received.end(), '\r'), 5) << received;
    EXPECT_TRUE(received.ends_with("\rgyrel-render: 100%  4 of 4 frames done, 0 in flight  0:02 elapsed  0:00 left\n"))
        << received;
  }
}

// The real program: a sweep on a terminal keeps one line of its frames, and
// off a terminal says nothing at all.
TEST(ProgressLine, TheProgramShowsASweepOnATerminalOnly) {
  const TemporaryDirectory directory("gyrel-progress");
  const std::string pattern = (directory / "f-%d.png").string();
  const std::string sweep =
      "-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 4 -n 3000000 --size 32x24 --threads 2 -o '" + pattern + "'";
  const std::string received = TerminalOutput(sweep);
  const std::regex whole(
      "(\rgyrel-render: [0-9]+%  [0-4] of 4 frames done, [0-2] in flight  [0-9]+:[0-9][0-9] "
      "elapsed(  [0-9]+:[0-9][0-9] left)? *)+\r\n");
  EXPECT_TRUE(std::regex_match(received, whole)) << received;
  EXPECT_NE(received.find("100%  4 of 4 frames done, 0 in flight"), std::string::npos) << received;
  const Outcome quiet = RunProgram(GyrelRenderProgram(), sweep);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

TEST(ProgressLine, TheProgramRedrawsOneLineOnATerminal) {
  const TemporaryDirectory directory("gyrel-progress");
  // Most of a second on one thread, so that the line is redrawn on the way.
  const std::string received =
      TerminalOutput("-n 12000000 --size 64x48 --threads 1 -o '" + (directory / "progress.bmp").string() + "'");
  // A terminal turns the closing newline into \r\n. What the render found
  // follows on a line of its own.
  const std::regex whole("(\rgyrel-render: [0-9]+%  [0-9.]+M? iterations/s  [0-9]+:[0-9][0-9] elapsed  "
                         "[0-9]+:[0-9][0-9] left *)+\r\n"
                         "gyrel-render: orbit x [^\r\n]*; [0-9,]+ of 3,072 pixels visited, at most [0-9,]+ visits?; "
                         "[0-9,]+ of 12,000,000 visits outside the picture\r\n");
  EXPECT_TRUE(std::regex_match(received, whole)) << received;
  EXPECT_NE(received.find("gyrel-render: 100%"), std::string::npos) << received;
  EXPECT_GE(std::count(received.begin(), received.end(), '\r'), 3) << "redrawn on the way: " << received;
}

}  // namespace
}  // namespace gyrel

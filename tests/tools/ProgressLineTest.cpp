// gyrel-render's progress line: its text, when it is drawn, and what a
// terminal receives from the real program.

#include "ProgressLine.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

TEST(ProgressLine, DurationsAreMinutesThenHours) {
  const std::pair<double, const char*> cases[] = {{0, "0:00"},        {9.99, "0:09"},       {61, "1:01"},
                                                  {3599, "59:59"},    {3600, "1:00:00"},    {3661.5, "1:01:01"},
                                                  {86400 * 2, "48:00:00"}, {-3, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(ProgressLine, SaysThePercentageTheSpeedAndTheTimeLeft) {
  EXPECT_EQ(ProgressText(25, 50'000'000, 200'000'000, 2.0), "25%  25.0M iterations/s  0:02 elapsed  0:06 left");
  EXPECT_EQ(ProgressText(100, 4000, 4000, 0.5), "100%  8000 iterations/s  0:00 elapsed  0:00 left");
  // Nothing done yet: no speed and no estimate.
  EXPECT_EQ(ProgressText(0, 0, 4000, 0), "0%  0:00 elapsed");
}

TEST(ProgressLine, DrawsNothingOffATerminal) {
  std::ostringstream out;
  ProgressLine line(50000, out, false);
  for (int i = 0; i < 1000; ++i) line.Report(i / 10);
  line.End();
  EXPECT_EQ(out.str(), "");
}

TEST(ProgressLine, AShortRenderGetsOneClosingLine) {
  std::ostringstream out;
  ProgressLine line(50000, out, true);
  for (int i = 1; i <= 1000; ++i) line.Report(i / 10);
  line.End();
  EXPECT_TRUE(std::regex_match(out.str(), std::regex("\rgyrel-render: 100%  [0-9.]+M? iterations/s  0:00 elapsed  0:00 left\n")))
      << out.str();
}

TEST(ProgressLine, NoReportsNoLine) {
  std::ostringstream out;
  ProgressLine line(99, out, true);
  line.End();
  EXPECT_EQ(out.str(), "");
}

// Runs gyrel-render with its standard error on a terminal of its own.
std::string TerminalOutput(const std::string& arguments) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    const std::string command = std::string("exec '") + GYREL_RENDER + "' " + arguments + " > /dev/null";
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string received;
  char buffer[4096];
  for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) received.append(buffer, got);
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  return received;
}

TEST(ProgressLine, TheProgramRedrawsOneLineOnATerminal) {
  const TemporaryDirectory directory("gyrel-progress");
  // Most of a second on one thread, so that the line is redrawn on the way.
  const std::string received =
      TerminalOutput("-n 12000000 --size 64x48 --threads 1 -o '" + (directory / "progress.bmp").string() + "'");
  // A terminal turns the closing newline into \r\n.
  const std::regex whole("(\rgyrel-render: [0-9]+%  [0-9.]+M? iterations/s  [0-9]+:[0-9][0-9] elapsed  "
                         "[0-9]+:[0-9][0-9] left *)+\r\n");
  EXPECT_TRUE(std::regex_match(received, whole)) << received;
  EXPECT_NE(received.find("gyrel-render: 100%"), std::string::npos) << received;
  EXPECT_GE(std::count(received.begin(), received.end(), '\r'), 3) << "redrawn on the way: " << received;
}

}  // namespace
}  // namespace gyrel

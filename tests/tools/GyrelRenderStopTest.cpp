// gyrel-render stopped by the signals that end a program, at random
// moments: a sweep keeps the state of every frame in flight and, run
// again, ends with the files of an unbroken sweep; a finished state being
// extended is not replaced by an unfinished one.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ByteReaders.h"
#include "FramePattern.h"
#include "GyrelRenderProgram.h"
#include "ProgramRun.h"
#include "RenderMessages.h"
#include "StartedProgram.h"
#include "StateFile.h"
#include "TemporaryDirectory.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

class GyrelRenderStop : public testing::Test {
 protected:
  using Files = std::map<std::string, std::vector<std::uint8_t>>;
  std::string Command(const std::string& arguments) const {
    return std::string("'") + GyrelRenderProgram() + "' " + arguments;
  }
  static Files Snapshot(const fs::path& dir) {
    Files files;
    for (const std::string& name : FileNames(dir)) files[name] = ReadBytes(dir / name);
    return files;
  }
  // The names of the files that are not in both, or not alike.
  static std::string Unlike(const Files& one, const Files& other) {
    std::string names;
    for (const auto& [name, bytes] : one) {
      if (!other.contains(name) || other.at(name) != bytes) names += " " + name;
    }
    for (const auto& [name, bytes] : other) {
      if (!one.contains(name)) names += " " + name;
    }
    return names;
  }
  // A moment from `low` to `high` of `whole`.
  Clock::duration Between(Clock::duration whole, double low, double high) {
    std::uniform_real_distribution<double> share(low, high);
    return std::chrono::duration_cast<Clock::duration>(whole * share(random_));
  }

  const TemporaryDirectory directory_{"gyrel-render-stop"};
  const fs::path dir_ = directory_.Path();
  const unsigned seed_ = std::random_device()();
  std::mt19937 random_{seed_};
};

// Frames 1-4 side by side, then 5-8, each with a first pass of about a
// fifth of a second. Each signal stops every frame in flight, which keeps
// its state: the states there are those of frames 1 to some frame past
// the first four, and a frame's picture is there only beside its state.
TEST_F(GyrelRenderStop, AStoppedSweepKeepsTheStateOfEveryFrameInFlight) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  constexpr int kFrames = 8, kSideBySide = 4;
  const std::string sweep = "-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 8 -n 8000000 --size 64x48 --tone log "
                            "--threads 4 --state 'f-%02d.state' -o 'f-%02d.png'";
  const fs::path unbroken = dir_ / "unbroken", stopped = dir_ / "stopped";
  fs::create_directory(unbroken);
  fs::create_directory(stopped);
  const auto started = Clock::now();
  ASSERT_EQ(RunProgram(GyrelRenderProgram(), sweep, unbroken).status, 0);
  const Clock::duration took = Clock::now() - started;
  const Files whole = Snapshot(unbroken);

  int stops = 0;
  const fs::path said = dir_ / "said";
  for (int run = 0; run < 6; ++run) {
    const int signal = kSignals[run % 3];
    StartedProgram program(Command(sweep), stopped, said);
    // The main thread and three more: every frame side by side is begun.
    const bool sideBySide = program.WaitForThreads(kSideBySide);
    // The first stops in the first frames' first pass, later ones further on.
    std::this_thread::sleep_for(run < 3 ? Between(took, 0.03, 0.2) : Between(took, 0.2, 0.6));
    program.Signal(signal);
    const Ending ending = program.Wait();
    if (ending.Exited(0)) break;  // it ended before the signal came
    ASSERT_TRUE(ending.Signalled(signal)) << "run " << run << ": " << ending.Text();
    ++stops;
    int states = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
      const bool state = fs::exists(stopped / FrameFileName("f-%02d.state", frame));
      if (state && states == frame - 1) ++states;
      EXPECT_EQ(state, frame <= states) << "run " << run << ": frame " << frame << "'s state, beside " << states
                                        << " of the frames before";
      if (fs::exists(stopped / FrameFileName("f-%02d.png", frame))) {
        EXPECT_TRUE(state) << "run " << run << ": frame " << frame << "'s picture without its state";
      }
    }
    if (sideBySide) {
      EXPECT_GE(states, kSideBySide) << "run " << run << ": stopped by signal " << signal;
    }
    // One line says how many frames are done and how many keep their state:
    // on the first run, those there; later runs may stop before they take
    // up every state an earlier one left.
    const std::string line = ReadText(said);
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(line, figures,
                                 std::regex("gyrel-render: stopped with ([0-9]+) of 8 frames done; the states? of "
                                            "([0-9]+) frames? (is|are) kept by 'f-%02d.state': the same command goes "
                                            "on\n")))
        << "run " << run << ": " << line;
    const int done = std::stoi(figures[1]), kept = std::stoi(figures[2]);
    EXPECT_LE(done, kept) << line;
    EXPECT_LE(kept, states) << line;
    if (run == 0) {
      EXPECT_EQ(kept, states) << line;
      int pictures = 0;
      for (int frame = 1; frame <= kFrames; ++frame)
        pictures += fs::exists(stopped / FrameFileName("f-%02d.png", frame));
      EXPECT_EQ(done, pictures) << line;
    }
    // Nothing half-written is left.
    for (const std::string& name : FileNames(stopped)) EXPECT_TRUE(whole.contains(name)) << name;
    fs::remove(said);
  }
  EXPECT_GE(stops, 1) << "no run was stopped";
  // Run again, to its end: the files of the sweep never stopped.
  const Outcome last = RunProgram(GyrelRenderProgram(), sweep, stopped);
  ASSERT_EQ(last.status, 0) << last.err;
  EXPECT_EQ(Unlike(Snapshot(stopped), whole), "");
}

// A finished state taken up at another size and more iterations counts
// the orbit again from its first pass: a stop there leaves the finished
// state as it was, not one of a first pass begun. (A stop in the plot,
// once the new first pass is whole and kept, is no such stop: the run
// starts again, stopped earlier.)
// A stop never puts an unfinished state in a finished one's place: not in
// the new first pass, not in the plot after it.
TEST_F(GyrelRenderStop, AFinishedStateExtendedAndStoppedStaysAsItWas) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 --tone log --threads 1 ";
  const Outcome made = RunProgram(GyrelRenderProgram(), orbit + "-n 100000 --size 64x48 --state S.state -o s.png", dir_);
  ASSERT_EQ(made.status, 0) << made.err;
  const std::vector<std::uint8_t> finished = ReadBytes(dir_ / "S.state");
  const std::string extend = orbit + "--from S.state --state S.state --size 80x60 -n 4000000 -o e.png";
  fs::copy_file(dir_ / "S.state", dir_ / "T.state");
  const auto started = Clock::now();
  const std::string timed = orbit + "--from T.state --state T.state --size 80x60 -n 4000000 -o t.png";
  ASSERT_EQ(RunProgram(GyrelRenderProgram(), timed, dir_).status, 0);
  const Clock::duration took = Clock::now() - started;
  // What the extension leaves once its counts are done, before its picture.
  const std::vector<std::uint8_t> extended = ReadBytes(dir_ / "T.state");

  const fs::path said = dir_ / "said";
  int toldKept = 0;
  for (const int signal : kSignals) {
    int stopped = 0;
    // Moments all over the run: the first pass is about half of it, the
    // plot the other half.
    for (int run = 0; run < 4; ++run) {
      StartedProgram program(Command(extend), dir_, said);
      std::this_thread::sleep_for(Between(took, 0.05, 0.95));
      program.Signal(signal);
      const Ending ending = program.Wait();
      // Too late: the render is whole, its state the new finished one (a
      // signal after the picture is saved still ends the program by it).
      if (ending.Exited(0) || fs::exists(dir_ / "e.png")) {
        EXPECT_TRUE(ending.Exited(0) || ending.Signalled(signal)) << ending.Text();
        EXPECT_TRUE(ReadBytes(dir_ / "S.state") == extended) << "signal " << signal << ", run " << run;
        fs::remove(dir_ / "e.png");
        std::ofstream(dir_ / "S.state", std::ios::binary)
            .write(reinterpret_cast<const char*>(finished.data()), static_cast<std::streamsize>(finished.size()));
        continue;
      }
      ++stopped;
      EXPECT_TRUE(ending.Signalled(signal)) << ending.Text();
      // The old finished state, or (stopped between the state and the
      // picture) the new finished one: nothing in between.
      const std::vector<std::uint8_t> now = ReadBytes(dir_ / "S.state");
      EXPECT_TRUE(now == finished || now == extended)
          << "signal " << signal << ", run " << run << ": a state of " << ReadState(now, kTestThreads).record.firstPass.stepsDone
          << " steps, counts complete " << ReadState(now, kTestThreads).record.countsComplete;
      // A stop in the first pass says the finished state stays; one in the
      // plot, which is not waited for, says nothing.
      const std::string line = ReadText(said);
      if (!line.empty()) {
        ++toldKept;
        EXPECT_TRUE(std::regex_match(line, std::regex("gyrel-render: stopped at [0-9,]+ of [0-9,]+ steps; "
                                                      "'S.state' keeps the finished render it held: the same "
                                                      "command goes on from that\n")))
            << line;
        EXPECT_EQ(now, finished) << line;
      }
      fs::remove(said);
      std::ofstream(dir_ / "S.state", std::ios::binary)
          .write(reinterpret_cast<const char*>(finished.data()), static_cast<std::streamsize>(finished.size()));
    }
    EXPECT_GT(stopped, 0) << "no stop of signal " << signal << " came before the render ended";
  }
  EXPECT_GT(toldKept, 0) << "no stop came in the first pass";
}

// A signal in the first pass of a render with a state says, in a line a
// log keeps too, where it stopped and where the state is kept: the steps
// the state holds. One in the plot, which is not waited for, says nothing.
TEST_F(GyrelRenderStop, AStoppedRenderSaysWhereItsStateIsKept) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  const std::string render = "-a -1.1 -b 0.2 -c 2 -n 10000000 --size 64x48 --threads 2 --state S.state -o s.png";
  const auto started = Clock::now();
  ASSERT_EQ(RunProgram(GyrelRenderProgram(), render, dir_).status, 0);
  const Clock::duration took = Clock::now() - started;
  fs::remove(dir_ / "S.state");
  fs::remove(dir_ / "s.png");
  const fs::path said = dir_ / "said";
  int told = 0;
  double latest = 0.4;  // of the unbroken run; earlier where stops miss the first pass
  for (int run = 0; run < 12 && told < 2; ++run) {
    const int signal = kSignals[run % 3];
    StartedProgram program(Command(render), dir_, said);
    std::this_thread::sleep_for(Between(took, 0.02, latest));
    program.Signal(signal);
    const Ending ending = program.Wait();
    const std::string line = ReadText(said);
    if (ending.Signalled(signal) && fs::exists(dir_ / "S.state")) {
      const RenderRecord record = ReadState(ReadBytes(dir_ / "S.state"), kTestThreads).record;
      if (!record.firstPass.complete) {
        ++told;
        EXPECT_EQ(line, "gyrel-render: stopped at " + GroupedDigits(record.firstPass.stepsDone) +
                            " of 10,000,000 steps; the state is kept in 'S.state': the same command goes on\n")
            << "signal " << signal;
      } else {
        EXPECT_EQ(line, "") << "stopped in the plot, by signal " << signal;
        latest /= 2;
      }
    } else {
      EXPECT_EQ(line, "") << ending.Text();
      latest /= 2;
    }
    for (const char* made : {"S.state", "s.png", "said"}) fs::remove(dir_ / made);
  }
  EXPECT_GT(told, 0) << "no stop came in the first pass";
}

}  // namespace
}  // namespace gyrel

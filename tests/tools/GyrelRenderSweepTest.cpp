// gyrel-render's sweeps: frames with one parameter moving, rendered whole
// or in shards, each frame the bytes of a render of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "FileComparison.h"
#include "FramePattern.h"
#include "FrameSweep.h"
#include "SweepOptions.h"
#include "GyrelRenderProgram.h"
#include "ProgramRun.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

class GyrelRenderSweep : public testing::Test {
 protected:
  Outcome Run(const std::string& arguments) const { return RunProgram(GyrelRenderProgram(), arguments, dir_); }
  std::vector<std::string> Files(const fs::path& dir) const { return FileNames(dir); }

  const TemporaryDirectory directory_{"gyrel-render-sweep"};
  const fs::path dir_ = directory_.Path();
};

// A view and supersampling too: a frame is drawn as its own options draw it.
constexpr const char* kSweep =
    "-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 7 -n 60000 --size 41x29 --tone log --view=-3,2,-2,3 --aspect keep "
    "--supersample 2";

// Shards of any cut, on any number of cores, give the whole run's frames;
// each frame taken up by --from gives its bytes again.
TEST_F(GyrelRenderSweep, ShardsAndFramesGiveTheWholeRunsBytes) {
  ASSERT_EQ(Run(std::string(kSweep) + " -o 'whole-%02d.png'").status, 0);
  for (const char* shard :
       {"--frame-range 1-2 --threads 1", "--frame-range 3-3 --threads 3", "--frame-range 4-7 --threads 2"}) {
    const Outcome outcome = Run(std::string(kSweep) + " " + shard + " -o 'shard-%d.png'");
    ASSERT_EQ(outcome.status, 0) << shard << ": " << outcome.err;
  }
  std::vector<std::uint8_t> previous;
  for (int frame = 1; frame <= 7; ++frame) {
    const std::string whole = (dir_ / ("whole-0" + std::to_string(frame) + ".png")).string();
    const std::vector<std::uint8_t> bytes = ReadBytes(whole);
    EXPECT_FILE_BYTES_EQ(bytes, ReadBytes(dir_ / ("shard-" + std::to_string(frame) + ".png"))) << frame;
    EXPECT_FILE_BYTES_NE(bytes, previous) << "frame " << frame << " repeats the one before";
    previous = bytes;
    ASSERT_EQ(Run("--from '" + whole + "' -o again.png").status, 0);
    EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "again.png"), bytes) << frame;
  }
  // The frames of both runs, again.png and a manifest of each run.
  EXPECT_EQ(Files(dir_).size(), 7u + 7u + 1u + 4u);
}

// A frame's state is the one a single render of the frame keeps; a shard
// run again, or with more iterations, takes its states up and ends with
// the frames of a run without them; a file there that is the state of
// another render is not overwritten.
TEST_F(GyrelRenderSweep, FramesKeepTheirStatesAndTakeThemUp) {
  const std::string sweep = "-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 7 --size 41x29 --tone log --supersample 2";
  const std::string shard = sweep + " --frame-range 2-3 --state 's-%d.state' -o 'f-%d.png' -n ";
  ASSERT_EQ(Run(shard + "60000").status, 0);
  ASSERT_EQ(Run("--from f-2.png --state single.state -o single.png").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "single.state"), ReadBytes(dir_ / "s-2.state"));
  EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "single.png"), ReadBytes(dir_ / "f-2.png"));
  const std::vector<std::uint8_t> state3 = ReadBytes(dir_ / "s-3.state"), frame3 = ReadBytes(dir_ / "f-3.png");
  ASSERT_EQ(Run(shard + "60000").status, 0);
  EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "s-3.state"), state3);
  EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "f-3.png"), frame3);
  ASSERT_EQ(Run(shard + "90000").status, 0);
  ASSERT_EQ(Run(sweep + " --frame-range 2-3 -n 90000 -o 'w-%d.png'").status, 0);
  for (const int frame : {2, 3}) {
    EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / FrameFileName("f-%d.png", frame)),
                         ReadBytes(dir_ / FrameFileName("w-%d.png", frame)))
        << frame;
  }
  fs::copy_file(dir_ / "single.state", dir_ / "s-3.state", fs::copy_options::overwrite_existing);
  const Outcome other = Run(shard + "90000");
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("--state: 's-3.state': "), std::string::npos) << other.err;
  EXPECT_FILE_BYTES_EQ(ReadBytes(dir_ / "s-3.state"), ReadBytes(dir_ / "single.state"));
}

TEST(FrameSweep, PatternsTakeOneNumber) {
  const struct {
    const char* pattern;
    const char* frame7;  // empty: refused
  } kPatterns[] = {
      {"f-%05d.png", "f-00007.png"},
      {"%d.png", "7.png"},
      {"a/%3d.bmp", "a/  7.bmp"},
      {"f.png", ""},
      {"%d-%d.png", ""},
      {"%s.png", ""},
      {"100%.png", ""},
      {"%0d.png", ""},
      {"%%d.png", ""},
  };
  for (const auto& row : kPatterns) {
    const bool accepted = CheckFramePattern(row.pattern).empty();
    EXPECT_EQ(accepted, row.frame7[0] != 0) << row.pattern;
    if (accepted) {
      EXPECT_EQ(FrameFileName(row.pattern, 7), row.frame7);
    }
  }
}

// Each fault is one line and exit 2, and no frame is written.
TEST_F(GyrelRenderSweep, FaultsAreOneLineAndExitTwo) {
  const struct {
    const char* arguments;
    const char* says;
  } kFaults[] = {
      {"--sweep d=1:2 --frames 3 -o 'f%d.png'", "'d=1:2' is not PARAM=START:END"},
      {"--sweep c=1 --frames 3 -o 'f%d.png'", "'c=1' is not PARAM=START:END"},
      {"--sweep c=1:x --frames 3 -o 'f%d.png'", "'c=1:x' is not PARAM=START:END"},
      {"--sweep c=1:2 --frames 3 -o f.png", "needs one %d"},
      {"--sweep c=1:2 --frames 3 -o 'f%d%d.png'", "needs one %d"},
      {"--sweep c=1:2 --frames 3 --frame-range 2-4 -o 'f%d.png'", "frames 2-4 are not all within 1-3"},
      {"--sweep c=1:2 --frames 3 --frame-range 0-1 -o 'f%d.png'", "'0-1' is not a range"},
      {"--sweep c=1:2 --frames 3 --frame-range 3-2 -o 'f%d.png'", "'3-2' is not a range"},
      {"--sweep c=1:2 --frames 0 -o 'f%d.png'", "'0' is not a whole number"},
      {"--sweep c=1:2 -o 'f%d.png'", "give --frames F"},
      {"--frames 3 -o f.png", "give --sweep"},
      {"--sweep c=1:2 --frames 3 --state s.state -o 'f%d.png'", "--state: 's.state' is no pattern"},
      {"--sweep c=1:2 --frames 3 --counts 'c%d.npy' -o 'f%d.png'", "give it without --sweep"},
      {"--sweep c=1:2 --frames 3 --state 'f%d.png' -o 'f%d.png'", "is also the file -o"},
      {"--sweep c=1:2 --frames 3 -o 'f%d/f.png'", "the frame's number in a directory"},
      {"--sweep c=1:2 --frames 3 -o 'f\t%d.png'", "a tab or a line break"},
  };
  for (const auto& row : kFaults) {
    const Outcome outcome = Run(row.arguments);
    EXPECT_EQ(outcome.status, 2) << row.arguments;
    EXPECT_NE(outcome.err.find(row.says), std::string::npos) << row.arguments << ": " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_TRUE(Files(dir_).empty());
}

}  // namespace
}  // namespace gyrel

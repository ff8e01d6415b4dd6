// gyrel-render's jobs as a user sees them: renders that are one whatever
// their numbers were typed as, a common scale coloured in its states' own
// tone, a sweep's failure named alike every run, and a common scale of
// many frames refused before it holds anything of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "AlteredCounts.h"
#include "ByteReaders.h"
#include "FramePattern.h"
#include "GyrelRenderProgram.h"
#include "ProgramRun.h"
#include "StartedProgram.h"
#include "RenderFolder.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

class GyrelRenderJobs : public RenderFolder {
 protected:
  GyrelRenderJobs() : RenderFolder("gyrel-render-jobs") {}

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(At(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// The state of a render whose numbers were typed otherwise (a, b, c, the
// view's corners) is taken up as the state of this one: its counts are
// reused, and the files end as an unbroken render's of the texts typed now.
TEST_F(GyrelRenderJobs, AStateOfTheSameValuesTypedOtherwiseIsTakenUp) {
  const std::string rest = " -n 100000 --size 64x48 ";
  const struct {
    const char* typed;
    const char* now;
  } kTexts[] = {
      {"-a 1.50", "-a 1.5"},
      {"-a 15e-1 -b 0.15e1", "-a 1.5 -b 1.5"},
      {"-c +1.5", "-c 1.5"},
      {"--view=-1,1,-1,1", "--view=-1.0,1.00,-1e0,1"},
  };
  for (const auto& row : kTexts) {
    for (const char* file : {"unbroken.state", "s.state"}) fs::remove(At(file));
    Render(row.now + rest + "-o unbroken.png --counts unbroken.npy --state unbroken.state");
    Render(row.typed + rest + "-o first.png --state s.state");
    Write("altered.state", WithCountsAltered(ReadBytes(At("s.state"))));
    Render(row.now + rest + "-o taken.png --counts taken.npy --state s.state");
    EXPECT_EQ(ReadBytes(At("taken.png")), ReadBytes(At("unbroken.png"))) << row.typed;
    EXPECT_EQ(ReadBytes(At("taken.npy")), ReadBytes(At("unbroken.npy"))) << row.typed;
    EXPECT_EQ(ReadBytes(At("s.state")), ReadBytes(At("unbroken.state"))) << row.typed;
    // Not counted again: the altered counts are the ones written.
    Render("--from altered.state -o kept.png --counts kept.npy");
    Render(row.now + rest + "-o reused.png --counts reused.npy --state altered.state");
    EXPECT_EQ(ReadBytes(At("reused.npy")), ReadBytes(At("kept.npy"))) << row.typed;
    EXPECT_NE(ReadBytes(At("reused.npy")), ReadBytes(At("unbroken.npy"))) << row.typed;
  }
}

// The colours given beside --common-scale without --tone mean what they
// mean beside the states' own tone: the pictures of that tone given. Beside
// states of the legacy tone, which has colours of its own, they mean
// nothing and are refused, before anything is written.
TEST_F(GyrelRenderJobs, CommonScaleColoursMeanWhatTheyDoBesideTheStatesTone) {
  const std::string sweep = "-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 3 -n 40000 --size 40x30 ";
  Render(sweep + "--tone log --state 'log-%d.state' -o 'log-%d.png'");
  Render(sweep + "--state 'legacy-%d.state' -o 'legacy-%d.png'");
  Render("--common-scale 'log-%d.state' --frames 3 -o 'plain-%d.png'");
  for (const std::string colours : {"--palette magma", "--depth 16", "--gamma 2", "--clip 0.01",
                                    "--palette viridis --gamma 2 --clip 0.01 --depth 16"}) {
    Render("--common-scale 'log-%d.state' --frames 3 " + colours + " -o 'own-%d.png'");
    Render("--common-scale 'log-%d.state' --frames 3 --tone log " + colours + " -o 'given-%d.png'");
    for (int frame = 1; frame <= 3; ++frame) {
      const std::vector<std::uint8_t> own = ReadBytes(At(FrameFileName("own-%d.png", frame)));
      EXPECT_FALSE(own.empty()) << colours << ", frame " << frame;
      EXPECT_EQ(own, ReadBytes(At(FrameFileName("given-%d.png", frame)))) << colours << ", frame " << frame;
      EXPECT_NE(own, ReadBytes(At(FrameFileName("plain-%d.png", frame)))) << colours << ", frame " << frame;
    }
    const std::vector<std::string> before = FileNames(dir_);
    const Outcome legacy = Run("--common-scale 'legacy-%d.state' --frames 3 " + colours + " -o 'refused-%d.png'");
    EXPECT_EQ(legacy.status, 2) << colours;
    EXPECT_NE(legacy.err.find("the legacy tone"), std::string::npos) << colours << ": " << legacy.err;
    EXPECT_EQ(std::count(legacy.err.begin(), legacy.err.end(), '\n'), 1) << legacy.err;
    EXPECT_EQ(FileNames(dir_), before) << colours;
  }
}

// Frames side by side fail in whatever order the machine runs them; the
// message names the lowest frame that failed, the same every run: where
// every frame fails alike, and where frame 1 fails last (a = 0 at the end
// of its first pass, the others' orbits leaving the six-byte range sooner).
TEST_F(GyrelRenderJobs, ASweepWhoseFramesAllFailNamesTheSameFrameEveryRun) {
  for (const char* sweep : {"-a 0 -c 1 --sweep b=1:2", "-b 1e38 -c 1 --sweep a=0:1.6e38"}) {
    std::set<std::string> messages;
    for (int run = 0; run < 8; ++run) {
      const Outcome outcome =
          Run(std::string(sweep) + " --frames 8 -n 2000000 --size 32x24 --threads 4 -o 'f-%d.png'");
      EXPECT_EQ(outcome.status, 1) << sweep;
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      messages.insert(outcome.err);
    }
    ASSERT_EQ(messages.size(), 1u) << sweep << ": " << testing::PrintToString(messages);
    EXPECT_EQ(*messages.begin(),
              "gyrel-render: frame 1: the orbit stays at one point (x = 0, y = 0), so there is "
              "nothing to scale to the picture; give other parameters or a --view\n");
    EXPECT_TRUE(FileNames(dir_).empty()) << sweep;
  }
}

// Every state is looked for before any is read, and a frame's files are
// made only as each frame is coloured: a million frames without the first
// state are refused at once, in little memory.
TEST_F(GyrelRenderJobs, ACommonScaleOfAMillionFramesWithoutTheFirstStateIsRefusedInLittleMemory) {
  const TemporaryDirectory errs("gyrel-render-jobs-err");
  StartedProgram program(std::string("'") + GyrelRenderProgram() +
                             "' --common-scale 'f-%d.state' --frames 1000000 -o 'p-%d.png'",
                         dir_, errs / "err");
  const Ending ending = program.Wait();
  EXPECT_TRUE(ending.Exited(2)) << ending.Text();
  const std::string err = ReadText(errs / "err");
  EXPECT_NE(err.find("--common-scale: cannot read 'f-1.state'"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_LT(ending.PeakKiB(), 64 * 1024) << "KiB at the most";
  EXPECT_TRUE(FileNames(dir_).empty());
}

}  // namespace
}  // namespace gyrel

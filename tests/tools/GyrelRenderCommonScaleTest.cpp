// gyrel-render's common scale: a sweep's frames, rendered in shards with
// their states, coloured in one run on the scale of all of them; and the
// manifests written beside the frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BoundedFileReader.h"
#include "ByteReaders.h"
#include "Colouring.h"
#include "EvenSteps.h"
#include "FileComparison.h"
#include "FileReplace.h"
#include "FramePattern.h"
#include "FrameSweep.h"
#include "SweepOptions.h"
#include "GyrelRenderProgram.h"
#include "ImageFile.h"
#include "PngFile.h"
#include "PngTextReader.h"
#include "ProgramRun.h"
#include "Real6Text.h"
#include "RenderStateRecord.h"
#include "SampleReduction.h"
#include "StateFile.h"
#include "TemporaryDirectory.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 5, kWidth = 29, kHeight = 21, kSupersample = 2;
constexpr const char* kSweep = "-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 5 -n 40000 --size 29x21 --supersample 2";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream read(text);
  for (std::string line; std::getline(read, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream read(line);
  for (std::string field; std::getline(read, field, '\t');) fields.push_back(field);
  return fields;
}

class GyrelRenderCommonScale : public testing::Test {
 protected:
  Outcome Run(const std::string& arguments) const { return RunProgram(GyrelRenderProgram(), arguments, dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Frame(const char* pattern, int frame) const { return Path(FrameFileName(pattern, frame)); }

  // Frames 1 to 5 in two shards, with their states f-01.state ... and
  // pictures f-01.png ...
  void RenderShards() const {
    for (const char* shard : {"--frame-range 1-2 --threads 1", "--frame-range 3-5 --threads 2"}) {
      const Outcome outcome =
          Run(std::string(kSweep) + " --tone log " + shard + " --state 'f-%02d.state' -o 'f-%02d.png'");
      ASSERT_EQ(outcome.status, 0) << shard << ": " << outcome.err;
    }
  }
  // The counts frame `frame`'s state keeps, summed down to its picture's size.
  VisitCounts PictureCounts(int frame) const {
    return SumBlocks(ReadState(BoundedFileReader(Frame("f-%02d.state", frame)), kTestThreads).counts, kSupersample);
  }
  // Every frame's picture counts in one picture, the one under the other.
  VisitCounts AllFrames() const {
    VisitCounts all;
    all.Reset(kWidth, kHeight * kFrames);
    for (int frame = 1; frame <= kFrames; ++frame) {
      const VisitCounts counts = PictureCounts(frame);
      const std::size_t at = static_cast<std::size_t>(frame - 1) * counts.Pixels();
      for (std::size_t i = 0; i < counts.Pixels(); ++i) all.Add(at + i, static_cast<std::uint32_t>(counts.Count(i)));
    }
    return all;
  }
  std::map<std::string, std::vector<std::uint8_t>> Snapshot() const {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const std::string& name : FileNames(dir_)) files[name] = ReadBytes(dir_ / name);
    return files;
  }

  const TemporaryDirectory directory_{"gyrel-render-common-scale"};
  const fs::path dir_ = directory_.Path();
};

// Each frame on the common scale is, byte for byte, the picture the
// program would draw of its part of one picture of all the frames' counts,
// toned together: in every tone, at either depth.
TEST_F(GyrelRenderCommonScale, EachFrameIsItsPartOfAPictureOfAllFrames) {
  RenderShards();
  // The states change no frame: the shards' frames are those of one run without them.
  ASSERT_EQ(Run(std::string(kSweep) + " --tone log -o 'w-%d.png'").status, 0);
  for (int frame = 1; frame <= kFrames; ++frame) {
    EXPECT_FILE_BYTES_EQ(ReadBytes(Frame("w-%d.png", frame)), ReadBytes(Frame("f-%02d.png", frame))) << frame;
  }
  const VisitCounts all = AllFrames();
  const std::size_t pixels = static_cast<std::size_t>(kWidth) * kHeight;
  const struct {
    const char* options;
    Tone tone;
    Palette palette;
    ToneShape shape;
    Colour background;
    int depth;
  } kColourings[] = {
      {"--tone linear", Tone::Linear, Palette::Grey, {}, Black, 8},
      {"--tone log --gamma 2.2 --palette magma", Tone::Log, Palette::Magma, {2.2, 0}, Black, 8},
      {"--tone eq-hist --clip 0.01 --background '#102030'", Tone::EqHist, Palette::Grey, {1, 0.01},
       Colour::FromRgb(0x10, 0x20, 0x30), 8},
      {"--tone sqrt --depth 16 --palette viridis", Tone::Sqrt, Palette::Viridis, {}, Black, 16},
      {"--tone eq-hist --depth 16", Tone::EqHist, Palette::Grey, {}, Black, 16},
      {"--tone legacy", Tone::Legacy, Palette::Grey, {}, Black, 8},
  };
  for (const auto& row : kColourings) {
    const Outcome outcome = Run(std::string("--common-scale 'f-%02d.state' --frames 5 ") + row.options + " -o 'c-%d.png'");
    ASSERT_EQ(outcome.status, 0) << row.options << ": " << outcome.err;
    const std::vector<Colour> colours =
        ColourVisits(all, row.tone, row.palette, kTestThreads, row.shape, row.background);
    const Samples16 samples = row.depth == 16
                                  ? ColourVisits16(all, row.tone, row.palette, kTestThreads, row.shape, row.background)
                                  : Samples16{};
    int unlikeOwn = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
      const std::vector<std::uint8_t> file = ReadBytes(Frame("c-%d.png", frame));
      const std::vector<PngText> texts = ReadPngTexts(file);
      const std::size_t at = static_cast<std::size_t>(frame - 1) * pixels;
      std::vector<std::uint8_t> expected;
      if (row.depth == 16) {
        const auto channels = static_cast<std::size_t>(samples.channels);
        const std::span<const std::uint16_t> part(samples.samples.data() + at * channels, pixels * channels);
        expected = EncodePng16(kWidth, kHeight, samples.channels, part, kTestThreads, texts);
      } else {
        const std::vector<Colour> part(colours.begin() + static_cast<std::ptrdiff_t>(at),
                                       colours.begin() + static_cast<std::ptrdiff_t>(at + pixels));
        expected = EncodeImage(ImageFormat::Png, kWidth, kHeight, part, kTestThreads, texts);
      }
      EXPECT_EQ(file, expected) << row.options << ", frame " << frame;
      ASSERT_EQ(Run("--from '" + Frame("f-%02d.state", frame) + "' " + row.options + " -o own.png").status, 0);
      if (ReadBytes(Path("own.png")) != file) ++unlikeOwn;
    }
    // Normalised alone, some frames are other pictures (the one of the
    // largest count may not be); for the legacy tone, whose colours are of
    // the count alone, none.
    if (row.tone == Tone::Legacy) {
      EXPECT_EQ(unlikeOwn, 0) << row.options;
    } else {
      EXPECT_GE(unlikeOwn, kFrames - 1) << row.options;
    }
  }
}

// With one frame the common scale is the frame's own: the picture of the
// sweep that left the state, byte for byte.
TEST_F(GyrelRenderCommonScale, OfOneFrameIsItsOwnPicture) {
  for (const char* colouring : {"--tone linear", "--tone eq-hist --clip 0.05 --palette viridis", "--tone log --depth 16"}) {
    const Outcome sweep = Run(std::string("-a -1.1 -b 0.2 --sweep c=1.7:2 --frames 1 -n 30000 --size 33x17 ") +
                              colouring + " --state 'one-%d.state' -o 'own-%d.png'");
    ASSERT_EQ(sweep.status, 0) << colouring << ": " << sweep.err;
    const Outcome common = Run("--common-scale 'one-%d.state' --frames 1 -o 'common-%d.png'");
    ASSERT_EQ(common.status, 0) << colouring << ": " << common.err;
    EXPECT_FILE_BYTES_EQ(ReadBytes(Path("common-1.png")), ReadBytes(Path("own-1.png"))) << colouring;
    fs::remove(Path("one-1.state"));
  }
}

// Each shard writes the manifest of its frames under a name of its range;
// the common scale's run writes the whole sweep's. Each line: the frame's
// file, a, b and c as its picture keeps them, the largest of its counts.
TEST_F(GyrelRenderCommonScale, ManifestsListEachFramesFileParametersAndMaximum) {
  RenderShards();
  ASSERT_EQ(Run("--common-scale 'f-%02d.state' --frames 5 --tone linear -o 'c-%d.png'").status, 0);
  const std::vector<std::string> whole = Lines(ReadText(Path("c-manifest.tsv")));
  std::vector<std::string> shards = Lines(ReadText(Path("f-manifest-01-02.tsv")));
  const std::vector<std::string> second = Lines(ReadText(Path("f-manifest-03-05.tsv")));
  ASSERT_EQ(shards.size(), 3u);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[0], shards[0]);
  shards.insert(shards.end(), second.begin() + 1, second.end());
  ASSERT_EQ(whole.size(), 1u + kFrames);
  EXPECT_EQ(whole[0], "file\ta\tb\tc\tmax");
  EXPECT_EQ(shards[0], whole[0]);
  const SweepRequest sweep = *ParseSweep("c=1:2.3");
  for (int frame = 1; frame <= kFrames; ++frame) {
    const std::vector<std::string> line = Fields(whole[static_cast<std::size_t>(frame)]);
    const std::vector<std::string> shardLine = Fields(shards[static_cast<std::size_t>(frame)]);
    ASSERT_EQ(line.size(), 5u) << whole[static_cast<std::size_t>(frame)];
    EXPECT_EQ(line[0], FrameFileName("c-%d.png", frame));
    EXPECT_EQ(shardLine[0], FrameFileName("f-%02d.png", frame));
    EXPECT_EQ(line[1], "-1.1");
    EXPECT_EQ(line[2], "0.2");
    EXPECT_EQ(line[3], Real6Text(EvenStep(sweep.start, sweep.end, frame, kFrames)));
    EXPECT_EQ(line[4], std::to_string(PictureCounts(frame).Max()));
    EXPECT_EQ(std::vector(shardLine.begin() + 1, shardLine.end()), std::vector(line.begin() + 1, line.end()));
    // c as the frame's picture says it.
    const std::vector<PngText> texts = ReadPngTexts(ReadBytes(Frame("c-%d.png", frame)));
    const auto title = std::find_if(texts.begin(), texts.end(), [](const PngText& text) { return text.keyword == "Title"; });
    ASSERT_NE(title, texts.end());
    EXPECT_TRUE(title->text.ends_with("c = " + line[3])) << title->text;
  }
  // Written as every file of the program is, beside nothing half-written.
  EXPECT_EQ(FileNames(dir_).size(), 5u * 3 + 3);
}

// Bad input is one line and exit 2, before anything is written: the files
// there stay as they were.
// A colour option given without --tone is checked against each frame's own
// tone, and keeps it: it does not choose eq-hist for the frames, as it
// would for a render of its own.
TEST_F(GyrelRenderCommonScale, AColourGivenAloneKeepsEachFramesTone) {
  RenderShards();
  const Outcome log = Run("--common-scale 'f-%02d.state' --frames 5 --palette magma -o 'm-%d.png'");
  ASSERT_EQ(log.status, 0) << log.err;
  for (int frame = 1; frame <= kFrames; ++frame) {
    const std::string text = ReadPngTexts(ReadBytes(Frame("m-%d.png", frame))).back().text;
    EXPECT_NE(text.find("--tone log --palette magma"), std::string::npos) << text;
  }
  const Outcome legacy = Run(std::string(kSweep) + " --state 'l-%02d.state' -o 'l-%02d.png'");
  ASSERT_EQ(legacy.status, 0) << legacy.err;
  for (const char* option : {"--palette magma", "--gamma 2", "--clip 0.01", "--depth 16"}) {
    const Outcome outcome =
        Run(std::string("--common-scale 'l-%02d.state' --frames 5 ") + option + " -o 'n-%d.png'");
    EXPECT_EQ(outcome.status, 2) << option;
    EXPECT_NE(outcome.err.find("the legacy tone"), std::string::npos) << option << ": " << outcome.err;
    EXPECT_FALSE(fs::exists(Frame("n-%d.png", 1))) << option;
  }
}

TEST_F(GyrelRenderCommonScale, FaultsAreOneLineAndExitTwoAndLoseNothing) {
  RenderShards();
  ASSERT_EQ(Run("--common-scale 'f-%02d.state' --frames 5 -o 'c-%d.png'").status, 0);
  // Sets of states with one frame unlike the others: another size, another
  // tone, a render not finished.
  const Outcome other = Run("-a -1.1 -b 0.2 --sweep c=1:2.3 --frames 5 -n 40000 --size 30x21 --supersample 2 "
                            "--frame-range 2-3 --state 'g-%02d.state' -o 'g-%02d.png'");
  ASSERT_EQ(other.status, 0) << other.err;
  for (const char* set : {"size", "tone", "unfinished"}) {
    for (int frame = 1; frame <= kFrames; ++frame) {
      fs::copy_file(Frame("f-%02d.state", frame), Path(std::string(set) + "-" + std::to_string(frame) + ".state"));
    }
  }
  fs::copy_file(Path("g-02.state"), Path("size-2.state"), fs::copy_options::overwrite_existing);
  ASSERT_EQ(Run("--from '" + Path("f-03.state") + "' --tone sqrt -o t.png --state tone.state").status, 0);
  fs::rename(Path("tone.state"), Path("tone-3.state"));
  RenderState unfinished = ReadState(BoundedFileReader(Path("f-04.state")), kTestThreads);
  // As a render leaves it before its plot: its counts empty.
  unfinished.record.countsComplete = false;
  std::fill(unfinished.counts.low.begin(), unfinished.counts.low.end(), 0);
  unfinished.counts.carries.clear();
  const std::vector<std::uint8_t> state = EncodeState(unfinished.record, unfinished.counts, kTestThreads);
  WriteFileReplacing(Path("unfinished-4.state"), state);

  const auto before = Snapshot();
  const struct {
    std::string arguments;
    const char* says;
  } kFaults[] = {
      {"--common-scale 'f-%02d.state' --frames 6 -o 'c-%d.png'", "cannot read 'f-06.state'"},
      {"--common-scale 'f.state' --frames 5 -o 'c-%d.png'", "'f.state' is no pattern of frame files"},
      {"--common-scale 'f-%02d.state' --frames 5 -o c.png", "'c.png' is no pattern of frame files"},
      {"--common-scale 'f-%02d.state' -o 'c-%d.png'", "give --frames F"},
      {"--common-scale 'c-%d.png' --frames 5 -o 'c-%d.png'", "both the states' and the pictures' pattern"},
      {"--common-scale 'c-%d.png' --frames 5 -o 'd-%d.png'", "--common-scale: 'c-1.png': "},
      {"--common-scale 'size-%d.state' --frames 5 -o 'd-%d.png'", "'size-2.state' is 30x21, frame 1 'size-1.state' 29x21"},
      {"--common-scale 'tone-%d.state' --frames 5 -o 'd-%d.png'", "'tone-3.state' has another tone"},
      {"--common-scale 'unfinished-%d.state' --frames 5 -o 'd-%d.png'", "'unfinished-4.state': its render has not"},
      {"--common-scale 'f-%02d.state' --frames 5 -n 7 -o 'd-%d.png'", "would change its counts"},
      {"--common-scale 'f-%02d.state' --frames 5 --size 10x10 -o 'd-%d.png'", "would change its counts"},
      {"--common-scale 'f-%02d.state' --frames 5 -c 9 -o 'd-%d.png'", "would change its counts"},
      {"--common-scale 'f-%02d.state' --frames 5 --sweep c=1:2 -o 'd-%d.png'", "without --sweep and --frame-range"},
      {"--common-scale 'f-%02d.state' --frames 5 --frame-range 1-2 -o 'd-%d.png'", "without --sweep and --frame-range"},
      {"--common-scale 'f-%02d.state' --frames 5 --state 's-%d.state' -o 'd-%d.png'", "without --state and --counts"},
      {"--common-scale 'f-%02d.state' --frames 5 --from f-01.state -o 'd-%d.png'", "give it without --from"},
      {"--common-scale 'f-%02d.state' --frames 5 --tone legacy --gamma 2 -o 'd-%d.png'", "the legacy tone has colours"},
      {"--common-scale 'f-%02d.state' --frames 5 -o 'd%d/x.png'", "the frame's number in a directory"},
  };
  for (const auto& row : kFaults) {
    const Outcome outcome = Run(row.arguments);
    EXPECT_EQ(outcome.status, 2) << row.arguments;
    EXPECT_NE(outcome.err.find(row.says), std::string::npos) << row.arguments << ": " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  }
  EXPECT_TRUE(Snapshot() == before);
  // One tone given for every frame makes the frames of another tone one scale.
  EXPECT_EQ(Run("--common-scale 'tone-%d.state' --frames 5 --tone log -o 'd-%d.png'").status, 0);
}

}  // namespace
}  // namespace gyrel

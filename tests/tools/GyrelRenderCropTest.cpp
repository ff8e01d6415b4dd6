// gyrel-render's --crop as a user meets it: the whole bounds are the
// picture without a window, a crop is the view of the window it works out
// (which --stats tells), a state plots another crop again exactly, a
// picture's view or crop gives way to the other beside --from, and the
// rules of its numbers.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "GyrelRenderProgram.h"
#include "PngTextReader.h"
#include "ProgramRun.h"
#include "RenderFolder.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;

class GyrelRenderCrop : public RenderFolder {
 protected:
  GyrelRenderCrop() : RenderFolder("gyrel-render-crop") {}

  // The window a render's stats say it counted, as --view takes it.
  std::string ViewOfStats(const std::string& name) const {
    const nlohmann::json view = nlohmann::json::parse(ReadText(At(name)))["view"];
    return view["xmin_text"].get<std::string>() + "," + view["xmax_text"].get<std::string>() + "," +
           view["ymin_text"].get<std::string>() + "," + view["ymax_text"].get<std::string>();
  }
  std::string OptionsOf(const std::string& png) const {
    for (const PngText& text : ReadPngTexts(Bytes(png))) {
      if (text.keyword == "gyrel-render options") return text.text;
    }
    return {};
  }
};

const char* const kOrbits[] = {
    "-a 1.5 -b 1.5 -c 1.5 -n 50000 --size 640x480",
    "-a -1.1 -b 0.2 -c 2 -n 100000 --size 123x77 --aspect keep",
    "-a 0.4 -b 1 -c 0 -n 60000 --size 50x40 --supersample 3",
    "-a 1.5 -b 1.5 -c 1.5 -n 3 --size 64x48",  // the first point left of xmin
};

// Shares 0 and 1 are the bounds themselves (their differences are exact
// in these orbits): the counts and a BMP, which keeps no options, of the
// picture without a window.
TEST_F(GyrelRenderCrop, TheWholeBoundsAreThePictureWithoutAWindow) {
  for (const char* orbit : kOrbits) {
    for (const char* threads : {"1", "3"}) {
      const std::string options = std::string(orbit) + " --threads " + threads;
      Render(options + " -o whole.bmp --counts whole.npy");
      Render(options + " --crop 0,1,0,1 -o crop.bmp --counts crop.npy");
      EXPECT_EQ(Bytes("crop.bmp"), Bytes("whole.bmp")) << options;
      EXPECT_EQ(Bytes("crop.npy"), Bytes("whole.npy")) << options;
    }
  }
}

// The window --stats tells, given as --view, counts what the crop did,
// byte for byte.
TEST_F(GyrelRenderCrop, IsTheViewOfTheWindowItWorksOut) {
  const char* const kCrops[] = {"0.25,0.75,0.25,0.75", "0,0.3,0.6,1", "0.1,0.9,0.45,0.55", "0.1,0.2,0.3,0.4"};
  for (const char* orbit : kOrbits) {
    for (const char* crop : kCrops) {
      const std::string options = std::string(orbit) + " --threads 2";
      Render(options + " --crop " + crop + " -o crop.bmp --counts crop.npy --stats crop.json");
      Render(options + " --view=" + ViewOfStats("crop.json") + " -o view.bmp --counts view.npy");
      EXPECT_EQ(Bytes("crop.bmp"), Bytes("view.bmp")) << options << " --crop " << crop;
      EXPECT_EQ(Bytes("crop.npy"), Bytes("view.npy")) << options << " --crop " << crop;
    }
  }
}

// From a state, another crop plots again from its checkpoints; more
// iterations cut the same shares of the bounds they find. Each ends as the
// render made at once, picture, counts and state.
TEST_F(GyrelRenderCrop, BesideAStateIsTheRenderMadeAtOnce) {
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 --size 96x64 --tone log ";
  Render(orbit + "-n 100000 -o base.png --state base.state");
  Render(orbit + "-n 100000 --crop 0.3,0.6,0.2,0.5 -o direct.png --counts direct.npy --state direct.state");
  Render("--from base.state --crop 0.3,0.6,0.2,0.5 -o from.png --counts from.npy --state from.state");
  EXPECT_EQ(Bytes("from.png"), Bytes("direct.png"));
  EXPECT_EQ(Bytes("from.npy"), Bytes("direct.npy"));
  EXPECT_EQ(Bytes("from.state"), Bytes("direct.state"));

  // Another crop from a cropped state, and the same crop to more iterations.
  Render(orbit + "-n 100000 --crop 0,0.5,0.5,1 -o other.png --counts other.npy");
  Render("--from direct.state --crop 0,0.5,0.5,1 -o from-other.png --counts from-other.npy");
  EXPECT_EQ(Bytes("from-other.png"), Bytes("other.png"));
  EXPECT_EQ(Bytes("from-other.npy"), Bytes("other.npy"));
  Render(orbit + "-n 400000 --crop 0.3,0.6,0.2,0.5 -o longer.png --counts longer.npy --state longer.state");
  Render("--from direct.state -n 400000 -o extended.png --counts extended.npy --state direct.state");
  EXPECT_EQ(Bytes("extended.png"), Bytes("longer.png"));
  EXPECT_EQ(Bytes("extended.npy"), Bytes("longer.npy"));
  EXPECT_EQ(Bytes("direct.state"), Bytes("longer.state"));
  EXPECT_NE(Bytes("extended.npy"), Bytes("direct.npy"));
}

TEST_F(GyrelRenderCrop, APictureKeepsItAndAViewGivesWayToIt) {
  const std::string orbit = "-a 0.4 -b 1 -c 0 -n 60000 --size 80x60 ";
  Render(orbit + "--crop 0.2,0.8,0.1,0.9 -o crop.png");
  EXPECT_NE(OptionsOf("crop.png").find("--crop 0.2,0.8,0.1,0.9"), std::string::npos) << OptionsOf("crop.png");
  Render("--from crop.png -o again.png");
  EXPECT_EQ(Bytes("again.png"), Bytes("crop.png"));

  // The command line's window wins over the picture's, view or crop.
  Render(orbit + "--view=-1,1,-1,1 -o view.png");
  Render("--from view.png --crop 0.2,0.8,0.1,0.9 -o cropped.png");
  EXPECT_EQ(Bytes("cropped.png"), Bytes("crop.png"));
  Render("--from crop.png --view=-1,1,-1,1 -o viewed.png");
  EXPECT_EQ(Bytes("viewed.png"), Bytes("view.png"));
}

// Bad command lines (status 2), one line each, nothing written.
TEST_F(GyrelRenderCrop, BadCropsAreRefused) {
  const std::string orbit = "-a 1.5 -n 20000 --size 32x24 -o p.png ";
  const std::string notACrop = " is not a crop X0,X1,Y0,Y1: four shares from 0 to 1, X0 below X1 and Y0 below Y1";
  const struct {
    const char* arguments;
    std::string says;
  } kRefused[] = {
      {"--crop 0,1.5,0,1", "--crop: '0,1.5,0,1'" + notACrop},
      {"--crop=-0.1,1,0,1", "--crop: '-0.1,1,0,1'" + notACrop},
      {"--crop 0.5,0.5,0,1", "--crop: '0.5,0.5,0,1'" + notACrop},
      {"--crop 0,1,0.6,0.4", "--crop: '0,1,0.6,0.4'" + notACrop},
      {"--crop 0,1,0", "--crop: '0,1,0'" + notACrop},
      {"--crop 0,1,0,1,1", "--crop: '0,1,0,1,1'" + notACrop},
      {"--crop a,b,c,d", "--crop: 'a,b,c,d'" + notACrop},
      // 1e-50 is 0 in six bytes: no width.
      {"--crop 0,1,0,1e-50", "--crop: '0,1,0,1e-50'" + notACrop},
      {"--crop 0,1,0,1 --view 0,1,0,1",
       "--view: the window is given twice, by --view and by --crop; give one of them"},
      {"--view 0,1,0,1 --crop 0.1,0.2,0.3,0.4",
       "--view: the window is given twice, by --view and by --crop; give one of them"},
  };
  for (const auto& r : kRefused) {
    const Outcome outcome = Run(orbit + r.arguments);
    EXPECT_EQ(outcome.status, 2) << r.arguments;
    EXPECT_EQ(outcome.err, "gyrel-render: " + r.says + " (see gyrel-render --help)\n") << r.arguments;
    EXPECT_TRUE(FileNames(dir_).empty()) << r.arguments;
  }
}

}  // namespace
}  // namespace gyrel

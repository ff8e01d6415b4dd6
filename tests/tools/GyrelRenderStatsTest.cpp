// gyrel-render's --stats file as a user reads it: its counts against the
// counts file of the same render, its bounds against the state's, the
// same for a render taken up; a failing render's stats beside nothing
// else; the rules of the option.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ByteReaders.h"
#include "GyrelRenderProgram.h"
#include "NpyCounts.h"
#include "NumberText.h"
#include "OrbitCrop.h"
#include "ProgramRun.h"
#include "Real6Value.h"
#include "StateFile.h"
#include "RenderFolder.h"
#include "TemporaryDirectory.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class GyrelRenderStats : public RenderFolder {
 protected:
  GyrelRenderStats() : RenderFolder("gyrel-render-stats") {}

  void Render(const std::string& arguments) const {
    const Outcome outcome = Run(arguments);
    ASSERT_EQ(outcome.status, 0) << arguments << ": " << outcome.err;
    EXPECT_EQ(outcome.err, "") << arguments << ": no line off a terminal";
  }
  Json Stats(const std::string& name) const { return Json::parse(ReadText(At(name))); }
  void Clear() const {
    for (const std::string& name : FileNames(dir_)) fs::remove(At(name));
  }
};

Real6 ReadBack(const std::string& text) { return ToReal6(*ParseExtended(text, '.')); }

// The JSON's value under `key` (number and text) is the six bytes given.
void ExpectValue(const Json& object, const std::string& key, const Real6Bytes& bytes, const std::string& what) {
  ASSERT_TRUE(object.at(key).is_number()) << what << ": " << key;
  EXPECT_EQ(object.at(key).get<double>(), DoubleOf(Real6{bytes})) << what << ": " << key;
  EXPECT_EQ(ReadBack(object.at(key + "_text").get<std::string>()), Real6{bytes}) << what << ": " << key;
}

struct Added {
  std::uint64_t sum = 0, largest = 0, visited = 0;
};

Added AddedUp(const NpyCounts& counts) {
  Added added;
  for (const std::uint64_t count : counts.counts) {
    added.sum += count;
    added.largest = std::max(added.largest, count);
    added.visited += count != 0;
  }
  return added;
}

// The stats' counts are those of the counts file; their bounds those the
// state keeps; the view the window the options say.
void ExpectStatsOf(const Json& stats, const NpyCounts& counts, const RenderState& state, std::int64_t n,
                   const std::string& what) {
  const Added added = AddedUp(counts);
  ASSERT_FALSE(counts.counts.empty()) << what;
  EXPECT_TRUE(stats["failure"].is_null()) << what;
  EXPECT_EQ(stats["iterations"], n) << what;
  EXPECT_EQ(stats["steps"], n) << what;
  EXPECT_EQ(stats["width"], counts.width) << what;
  EXPECT_EQ(stats["height"], counts.height) << what;
  EXPECT_EQ(stats["pixels"], counts.counts.size()) << what;
  EXPECT_EQ(stats["visits_counted"], added.sum) << what;
  EXPECT_EQ(stats["largest_count"], added.largest) << what;
  EXPECT_EQ(stats["visited_pixels"], added.visited) << what;
  EXPECT_EQ(stats["visits_outside"], static_cast<std::uint64_t>(n) - added.sum) << what;
  const std::array<Real6Bytes, 4>& bounds = state.record.firstPass.bounds;
  ExpectValue(stats, "xmin", bounds[0], what);
  ExpectValue(stats, "xmax", bounds[1], what);
  ExpectValue(stats, "ymin", bounds[2], what);
  ExpectValue(stats, "ymax", bounds[3], what);
  EXPECT_EQ(stats["counted_width"], state.counts.width) << what;
  EXPECT_EQ(stats["counted_height"], state.counts.height) << what;
}

struct StatsCase {
  const char* what;
  const char* options;
  std::int64_t n;
  const char* source;
};

const StatsCase kRenders[] = {
    {"the orbit's bounds", "-a -1.1 -b 0.2 -c 2 -n 100000 --size 120x90", 100000, "orbit"},
    {"supersampled", "-a -1.1 -b 0.2 -c 2 -n 100000 --size 60x45 --supersample 3", 100000, "orbit"},
    {"a view", "-a 1.5 -b 1.5 -c 1.5 -n 80000 --size 100x70 --view=-3,3,-2,2 --aspect keep", 80000, "view"},
    {"a crop", "-a 0.4 -b 1 -c 0 -n 90000 --size 80x60 --crop 0.2,0.7,0.1,0.9", 90000, "crop"},
    // Three of the four points of its cycle are on its greatest x or y.
    {"a cycle on the edges", "-a 1 -b 1 -c 1 -n 10000 --size 64x48", 10000, "orbit"},
};

TEST_F(GyrelRenderStats, SayWhatTheCountsFileAndTheStateHold) {
  for (const StatsCase& c : kRenders) {
    for (const char* threads : {"1", "3"}) {
      const std::string what = std::string(c.what) + ", " + threads + " threads";
      Clear();
      Render(std::string(c.options) + " --threads " + threads +
             " -o p.png --counts p.npy --state p.state --stats p.json");
      const Json stats = Stats("p.json");
      const RenderState state = ReadState(ReadBytes(At("p.state")), kTestThreads);
      ExpectStatsOf(stats, ReadNpyCounts(At("p.npy")), state, c.n, what);
      EXPECT_EQ(stats["options"], state.record.options) << what;
      EXPECT_EQ(stats["view"]["source"], c.source) << what;
      if (std::string(c.source) == "orbit") {
        for (const char* end : {"xmin", "xmax", "ymin", "ymax"}) EXPECT_EQ(stats["view"][end], stats[end]) << what;
      }

      // Taken up and coloured again, or plotted at another size: the
      // state's bounds, the new counts.
      Render("--from p.state --tone log -o q.png --counts q.npy --stats q.json");
      ExpectStatsOf(Stats("q.json"), ReadNpyCounts(At("q.npy")), state, c.n, what + ", recoloured");
      Render("--from p.state --size 50x30 --supersample 1 -o r.png --counts r.npy --stats r.json");
      const Json replotted = Stats("r.json");
      EXPECT_EQ(replotted["width"], 50) << what;
      EXPECT_EQ(AddedUp(ReadNpyCounts(At("r.npy"))).sum, replotted["visits_counted"]) << what;
      EXPECT_EQ(replotted["xmin"], stats["xmin"]) << what;
    }
  }
}

// The example of the README's first lines: the window's default picture
// drops two visits, one past each greatest edge.
TEST_F(GyrelRenderStats, TheDefaultPictureDropsTwoVisits) {
  Render("-o d.bmp --stats d.json");
  const Json stats = Stats("d.json");
  EXPECT_EQ(stats["visits_counted"], 49998);
  EXPECT_EQ(stats["visits_outside"], 2);
  EXPECT_EQ(stats["xmin_text"], "-18.8388437327");
  EXPECT_EQ(stats["ymax_text"], "20.3388437327");
  EXPECT_NE(stats["visits_outside_why"].get<std::string>().find("greatest x or y"), std::string::npos);
}

// A render that fails writes its stats, saying why, and no other file.
TEST_F(GyrelRenderStats, AFailingRenderWritesItsStatsAlone) {
  const struct {
    const char* what;
    const char* options;
    bool boundsKnown;
  } kFailures[] = {
      {"an orbit at one point", "-a 0 -b 1 -c 1 -n 20000 --size 64x48", true},
      {"an orbit beyond six bytes", "-a 9e37 -b 1e38 -c -9e37 -n 1000 --size 64x48", false},
  };
  for (const auto& f : kFailures) {
    for (const char* threads : {"1", "3"}) {
      Clear();
      const Outcome outcome = Run(std::string(f.options) + " --threads " + threads +
                                  " -o z.png --counts z.npy --state z.state --stats z.json");
      EXPECT_EQ(outcome.status, 1) << f.what;
      ASSERT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << f.what << ": " << outcome.err;
      EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"z.json"}) << f.what;
      const Json stats = Stats("z.json");
      EXPECT_EQ("gyrel-render: " + stats["failure"].get<std::string>() + "\n", outcome.err) << f.what;
      EXPECT_TRUE(stats["steps"].is_null()) << f.what;
      EXPECT_TRUE(stats["visits_counted"].is_null()) << f.what;
      EXPECT_EQ(stats["xmin"].is_null(), !f.boundsKnown) << f.what;
      if (f.boundsKnown) {
        EXPECT_EQ(stats["xmin"], 0.0) << f.what;
        EXPECT_EQ(stats["first_pass_steps"], 20000) << f.what;
        EXPECT_TRUE(stats["view"]["x_scale"].is_null()) << f.what;
      }
    }
  }
}

// Refused before anything is written: a bad command line (status 2), or a
// stats file that cannot be made (status 1, found before the orbit).
TEST_F(GyrelRenderStats, TheOptionsRulesAreKeptBeforeAnythingIsWritten) {
  const std::string orbit = "-a -1.1 -b 0.2 -c 2 -n 20000 --size 32x24 ";
  const struct {
    const char* arguments;
    int status;
    const char* says;
  } kRefused[] = {
      {"-o p.png --stats p.txt", 2, "--stats: 'p.txt' must end in .json"},
      {"-o p.png --stats .json", 2, "--stats: '.json' must end in .json"},
      {"-o p.png --state s.json --stats s.json", 2, "--stats: 's.json' is also the file --state writes"},
      {"-o p.png --stats ./p.json --counts p.npy --state p.json", 2, "is also the file"},
      {"--sweep c=1:2 --frames 2 -o 'f-%d.png' --stats s.json", 2,
       "--stats: it tells what one render found; give it without --sweep and --common-scale"},
      {"-o p.png --stats no-folder/s.json", 1, "cannot create 'no-folder/s.json'"},
  };
  for (const auto& r : kRefused) {
    const Outcome outcome = Run(orbit + r.arguments);
    EXPECT_EQ(outcome.status, r.status) << r.arguments;
    EXPECT_NE(outcome.err.find(r.says), std::string::npos) << r.arguments << ": " << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(FileNames(dir_).empty()) << r.arguments;
  }
}

}  // namespace
}  // namespace gyrel

// The stats of a render as its JSON says them: every key at every stage a
// render can end in, null where it did not come that far; the six-byte
// values exact as numbers and as texts that read back; the window and its
// scales; the counts added up exactly.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "EnginePicture.h"
#include "ExtendedOfLongDouble.h"
#include "FloatFailures.h"
#include "NumberText.h"
#include "RenderStats.h"
#include "Renderer.h"

namespace gyrel {
namespace {

using Json = nlohmann::json;

const ReportProgress kNoReports = [](const Progress&) {};

Real6Value Six(long double value) { return Real6Value(ToReal6(Ext(value))); }

// The options text is fixed whatever the parameters: a render with a = -1.1 still has to report
// "-a 1.5", which shows that the JSON passes the text on instead of forming it from the numbers.
// Width and height are the counted sizes, before any supersampling is divided out.
Recipe RecipeOf(const MapParams& params, std::int64_t n, int width, int height) {
  Recipe recipe;
  recipe.counts.params = params;
  recipe.counts.n = n;
  recipe.counts.width = width;
  recipe.counts.height = height;
  recipe.optionsText = "-a 1.5";
  return recipe;
}

// A render of the recipe as a single render makes its stats.
RenderStats Rendered(const Recipe& recipe) {
  RenderStats stats;
  stats.recipe = recipe;
  VisitCounts visits;
  // The bounds come back through the pointer and the counts through `visits`, so the totals can be
  // taken only once this call has returned.
  RenderAttractor(RequestOf(recipe.counts, 2), visits, kNoReports, &stats.bounds);
  stats.totals = TotalsOf(visits);
  return stats;
}

// Parsing throws on malformed JSON, so a text that is not valid JSON fails the test that asked for
// it.
Json JsonOf(const RenderStats& stats) { return Json::parse(StatsJson(stats)); }

// The six bytes a text reads back to, as --view reads it.
Real6 ReadBack(const std::string& text) { return ToReal6(*ParseExtended(text, '.')); }

// A value and its text, against the six bytes they stand for.
void ExpectValue(const Json& object, const std::string& key, Real6Value value) {
  // Keeps a null from reaching get<double>(), which would throw. The assertion leaves this
  // function only; the caller goes on to its next value.
  ASSERT_TRUE(object.at(key).is_number()) << key;
  // No tolerance: a double holds a six-byte value exactly, so the number in the JSON needs enough
  // digits to come back as the same double.
  EXPECT_EQ(object.at(key).get<double>(), DoubleOf(value.Bytes())) << key;
  EXPECT_EQ(ReadBack(object.at(key + "_text").get<std::string>()), value.Bytes()) << key;
}

// Sorted before it is compared, so the order here is free. A key added to the JSON belongs here,
// and also in the nulls of every stage that leaves it null. "view" stands for the whole object,
// whose own keys are not looked at through this list.
const std::vector<std::string> kTopKeys = {
    "failure", "options", "iterations", "first_pass_steps", "steps", "width", "height", "supersample",
    "counted_width", "counted_height", "pixels", "xmin", "xmin_text", "xmax", "xmax_text", "ymin", "ymin_text",
    "ymax", "ymax_text", "view", "visits_counted", "visited_pixels", "largest_count", "visits_outside",
    "visits_outside_why"};

// How far a render came, and the keys still null there.
TEST(RenderStats, EveryKeyIsThereNullWhereTheRenderDidNotComeThatFar) {
  const Recipe recipe = RecipeOf(Params(1.5L, 1.5L, 1.5L), 20000, 64, 48);
  const RenderStats finished = Rendered(recipe);
  RenderStats noRecipe;
  noRecipe.failure = "-a: overflow";
  RenderStats noFirstPass;
  noFirstPass.recipe = recipe;
  noFirstPass.failure = "overflow";
  // A copy of the finished render that loses only its totals keeps its bounds, so first_pass_steps
  // stays a number while steps turns null.
  RenderStats noCounts = finished;
  noCounts.totals.reset();
  noCounts.failure = "division by zero";
  // The stats are held by reference, so the renders above have to outlive the table. "view" is not
  // among the nulls of "no first pass": the recipe alone is enough for that object to exist.
  const struct {
    const char* stage;
    const RenderStats& stats;
    std::vector<std::string> nulls;
  } kStages[] = {
      {"finished", finished, {"failure"}},
      {"no recipe", noRecipe,
       {"options", "iterations", "first_pass_steps", "steps", "width", "height", "supersample", "counted_width",
        "counted_height", "pixels", "xmin", "xmin_text", "xmax", "xmax_text", "ymin", "ymin_text", "ymax",
        "ymax_text", "view", "visits_counted", "visited_pixels", "largest_count", "visits_outside",
        "visits_outside_why"}},
      {"no first pass", noFirstPass,
       {"first_pass_steps", "steps", "xmin", "xmin_text", "xmax", "xmax_text", "ymin", "ymin_text", "ymax",
        "ymax_text", "visits_counted", "visited_pixels", "largest_count", "visits_outside", "visits_outside_why"}},
      {"no counts", noCounts,
       {"steps", "visits_counted", "visited_pixels", "largest_count", "visits_outside", "visits_outside_why"}},
  };
  for (const auto& stage : kStages) {
    const Json json = JsonOf(stage.stats);
    std::vector<std::string> keys, nulls;
    for (const auto& [key, value] : json.items()) {
      keys.push_back(key);
      if (value.is_null()) nulls.push_back(key);
    }
    // Comparing whole sorted lists makes a missing key and an unexpected one fail alike; the same
    // goes for the nulls below.
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expectedKeys = kTopKeys;
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(keys, expectedKeys) << stage.stage;
    std::vector<std::string> expectedNulls = stage.nulls;
    std::sort(nulls.begin(), nulls.end());
    std::sort(expectedNulls.begin(), expectedNulls.end());
    EXPECT_EQ(nulls, expectedNulls) << stage.stage;
    // An empty failure has to come out as null, not as an empty string.
    EXPECT_EQ(json["failure"].is_null(), stage.stats.failure.empty()) << stage.stage;
    if (!stage.stats.failure.empty()) {
      EXPECT_EQ(json["failure"], stage.stats.failure) << stage.stage;
    }
  }
}

TEST(RenderStats, TheBoundsAndCountsAreTheRendersOwn) {
  // Counted at 150 by 120 with a supersample of 3, the picture is 50 by 40, so "pixels" has to be
  // 2000 and not the 18000 that were counted.
  Recipe recipe = RecipeOf(Params(-1.1L, 0.2L, 2), 100000, 3 * 50, 3 * 40);
  recipe.colours.supersample = 3;
  RenderStats stats = Rendered(recipe);
  const Json json = JsonOf(stats);
  // The expected bounds come from a scan of their own, not from the stats under test.
  const OrbitBounds bounds = ScanBounds(recipe.counts.params, recipe.counts.n, kNoReports);
  ExpectValue(json, "xmin", bounds.xmin);
  ExpectValue(json, "xmax", bounds.xmax);
  ExpectValue(json, "ymin", bounds.ymin);
  ExpectValue(json, "ymax", bounds.ymax);
  EXPECT_EQ(json["width"], 50);
  EXPECT_EQ(json["height"], 40);
  EXPECT_EQ(json["counted_width"], 150);
  EXPECT_EQ(json["counted_height"], 120);
  EXPECT_EQ(json["supersample"], 3);
  EXPECT_EQ(json["pixels"], 2000);
  EXPECT_EQ(json["iterations"], 100000);
  EXPECT_EQ(json["steps"], 100000);
  EXPECT_EQ(json["first_pass_steps"], 100000);
  EXPECT_EQ(json["options"], "-a 1.5");
  EXPECT_EQ(json["visits_counted"], stats.totals->visits);
  EXPECT_EQ(json["visits_outside"], 100000 - stats.totals->visits);
  // Makes sure that there are visits outside for the reason checked next to explain.
  EXPECT_GT(json["visits_outside"].get<int>(), 0);
  EXPECT_NE(json["visits_outside_why"].get<std::string>().find("(0, a)"), std::string::npos);
}

// The window each source gives, and the mapping's minima and scales as the
// plot used them.
TEST(RenderStats, TheViewIsTheWindowCountedWithItsScales) {
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  const OrbitBounds view{Six(-2), Six(2), Six(-1), Six(1.5L)};
  const OrbitCrop crop{Six(0.25L), Six(0.75L), Six(0), Six(0.5L)};
  const OrbitBounds bounds = ScanBounds(params, 30000, kNoReports);
  // Both "orbit" rows expect the same window: the aspect goes into the mapping worked out below,
  // not into the window reported.
  const struct {
    const char* source;
    std::optional<OrbitBounds> view;
    std::optional<OrbitCrop> crop;
    Aspect aspect;
    OrbitBounds window;
  } kSources[] = {
      {"orbit", std::nullopt, std::nullopt, Aspect::Fill, bounds},
      {"orbit", std::nullopt, std::nullopt, Aspect::Keep, bounds},
      {"view", view, std::nullopt, Aspect::Keep, view},
      {"crop", std::nullopt, crop, Aspect::Fill, CroppedWindow(bounds, crop)},
  };
  for (const auto& s : kSources) {
    Recipe recipe = RecipeOf(params, 30000, 160, 100);
    recipe.counts.view = s.view;
    recipe.counts.crop = s.crop;
    recipe.counts.aspect = s.aspect;
    const Json json = JsonOf(Rendered(recipe))["view"];
    EXPECT_EQ(json["source"], s.source);
    EXPECT_EQ(json["aspect"], s.aspect == Aspect::Keep ? "keep" : "fill");
    ExpectValue(json, "xmin", s.window.xmin);
    ExpectValue(json, "xmax", s.window.xmax);
    ExpectValue(json, "ymin", s.window.ymin);
    ExpectValue(json, "ymax", s.window.ymax);
    const PixelMapping mapping = MappingOf(s.window, 160, 100, s.aspect);
    // The origin is the mapping's own minimum, checked apart from the window's xmin because the
    // mapping also depends on the aspect.
    ExpectValue(json, "x_origin", Real6Value::OfRest(mapping.xmin));
    ExpectValue(json, "y_origin", Real6Value::OfRest(mapping.ymin));
    ExpectValue(json, "x_scale", Real6Value::OfRest(mapping.sx));
    ExpectValue(json, "y_scale", Real6Value::OfRest(mapping.sy));
    if (s.crop) {
      // The crop is reported as the fractions asked for, not as the coordinates they cut out.
      ExpectValue(json["crop"], "x0", s.crop->x0);
      ExpectValue(json["crop"], "y1", s.crop->y1);
    } else {
      EXPECT_TRUE(json["crop"].is_null());
    }
  }
}

// Bounds of no width: the window is known, its scales are not.
TEST(RenderStats, AWindowOfNoWidthHasNoScales) {
  // With a = 0 the map takes (0, 0) to itself: at x = 0 the new x is y, and the new y is a - x =
  // 0. An orbit there never moves, so xmin equals xmax.
  RenderStats stats;
  stats.recipe = RecipeOf(Params(0, 1.5L, 1.5L), 20000, 64, 48);
  VisitCounts visits;
  // Called directly, since an exception out of Rendered() would lose the stats. The bounds have to
  // be written before the throw for the checks below to find them.
  EXPECT_THROW(RenderAttractor(RequestOf(stats.recipe->counts, 1), visits, kNoReports, &stats.bounds), EMathError);
  ASSERT_TRUE(stats.bounds);
  const Json json = JsonOf(stats);
  EXPECT_EQ(json["xmin"], 0.0);
  EXPECT_EQ(json["xmax"], 0.0);
  EXPECT_EQ(json["first_pass_steps"], 20000);
  EXPECT_TRUE(json["steps"].is_null());
  EXPECT_EQ(json["view"]["xmax"], 0.0);
  EXPECT_TRUE(json["view"]["x_scale"].is_null());
  EXPECT_TRUE(json["view"]["y_origin"].is_null());
}

TEST(RenderStats, TotalsAddUpCountsOfAnySize) {
  VisitCounts counts;
  counts.Reset(3, 2);
  // Each carry adds 2^32 to one pixel. Pixel 2 has a low part of 0 but one carry, so it still
  // counts as visited, along with 1, 3 and 4. Pixel 3 is carried twice and holds the largest
  // count, 7 + 2 * 2^32 = 7 + 2^33.
  counts.low = {0, 5, 0, 7, 1, 0};
  counts.Carry(2);  // 2^32
  counts.Carry(3);  // 7 + 2^32
  counts.Carry(3);  // 7 + 2^33
  const CountTotals totals = TotalsOf(counts);
  EXPECT_EQ(totals.visits, 5 + 1 + (std::uint64_t{1} << 32) + 7 + (std::uint64_t{1} << 33));
  EXPECT_EQ(totals.largest, 7 + (std::uint64_t{1} << 33));
  EXPECT_EQ(totals.visitedPixels, 4u);
  EXPECT_EQ(totals.pixels, 6u);
}

}  // namespace
}  // namespace gyrel

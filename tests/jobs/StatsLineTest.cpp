// The line a terminal gets at the end of a render: the orbit's reach, the
// window where it is not the orbit's own, and how the visits fell.

#include <gtest/gtest.h>

#include <string>

#include "ExtendedOfLongDouble.h"
#include "StatsLine.h"

namespace gyrel {
namespace {

Real6Value Six(long double value) { return Real6Value(ToReal6(Ext(value))); }

OrbitBounds Bounds(long double xmin, long double xmax, long double ymin, long double ymax) {
  return {Six(xmin), Six(xmax), Six(ymin), Six(ymax)};
}

RenderStats Finished(std::int64_t n, CountTotals totals, OrbitBounds bounds) {
  RenderStats stats;
  // The optional recipe has to exist before n can be written through it.
  stats.recipe.emplace();
  stats.recipe->counts.n = n;
  stats.bounds = bounds;
  stats.totals = totals;
  return stats;
}

TEST(StatsLine, SaysTheReachTheWindowAndTheVisits) {
  // Picked for the number format: -302.125 needs all of its six significant digits,
  // -301.8862951165065 is cut to -301.886, and 1e-30 stays in exponent form instead of becoming 0.
  const OrbitBounds orbit = Bounds(-302.125L, 303.375L, -301.8862951165065L, 1e-30L);
  // The totals are visits, largest count, visited pixels and pixels. A largest count of 1 asks for
  // the singular "visit", and 50000 - 49998 leaves 2 outside.
  RenderStats viewed = Finished(50000, {49998, 1, 913, 307200}, orbit);
  viewed.recipe->counts.view = Bounds(-1, 1, -0.5L, 0.5L);
  // The crop is printed as coordinates, not fractions: x from -4 + 0.25 * 8 = -2 to -4 + 0.75 * 8
  // = 2, and y from -2 + 2 = 0 to -2 + 6 = 4.
  RenderStats cropped = Finished(20000000, {19999000, 1234, 1234567, 2073600}, Bounds(-4, 4, -2, 6));
  cropped.recipe->counts.crop = OrbitCrop{Six(0.25L), Six(0.75L), Six(0.25L), Six(0.75L)};
  const struct {
    const char* what;
    RenderStats stats;
    std::string line;
  } kCases[] = {
      {"the orbit's bounds", Finished(50000, {49998, 8, 35934, 307200}, orbit),
       "orbit x -302.125..303.375, y -301.886..1e-30; 35,934 of 307,200 pixels visited, at most 8 visits; "
       "2 of 50,000 visits outside the picture"},
      {"a view", viewed,
       "orbit x -302.125..303.375, y -301.886..1e-30; view x -1..1, y -0.5..0.5; 913 of 307,200 pixels visited, "
       "at most 1 visit; 2 of 50,000 visits outside the picture"},
      {"a crop", cropped,
       "orbit x -4..4, y -2..6; crop x -2..2, y 0..4; 1,234,567 of 2,073,600 pixels visited, at most 1,234 visits; "
       "1,000 of 20,000,000 visits outside the picture"},
      {"nothing outside", Finished(999, {999, 999, 1, 1}, Bounds(0, 0.5L, 0, 0.25L)),
       "orbit x 0..0.5, y 0..0.25; 1 of 1 pixels visited, at most 999 visits; 0 of 999 visits outside the picture"},
  };
  for (const auto& c : kCases) EXPECT_EQ(StatsLine(c.stats), c.line) << c.what;
}

TEST(StatsLine, SaysNothingOfARenderThatDidNotFinish) {
  RenderStats noCounts = Finished(50000, {}, Bounds(-1, 1, -1, 1));
  // Totals that are all zero would still be totals; only an empty optional marks a render without
  // counts.
  noCounts.totals.reset();
  RenderStats noBounds = Finished(50000, {1, 1, 1, 1}, Bounds(-1, 1, -1, 1));
  noBounds.bounds.reset();
  EXPECT_EQ(StatsLine(noCounts), "");
  EXPECT_EQ(StatsLine(noBounds), "");
  EXPECT_EQ(StatsLine(RenderStats{}), "");
}

}  // namespace
}  // namespace gyrel

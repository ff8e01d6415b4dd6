// Why a picture of the orbit's own bounds counts a little less than n: of
// the one-by-one render's visits, those outside the picture are each one of
// the two kinds the stats file names, and no other.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnginePicture.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"

namespace gyrel {
namespace {

struct OrbitCase {
  const char* what;
  MapParams params;
  std::int64_t n;
  int width, height;
  int pastTheEdges;  // visits whose column or row is one past the last
  bool firstPointOutside;
};

const OrbitCase kOrbits[] = {
    {"the window's default", Params(1.5L, 1.5L, 1.5L), 50000, 640, 480, 2, false},
    {"the default, longer", Params(1.5L, 1.5L, 1.5L), 1000000, 640, 480, 6, false},
    // Three of the four points of its cycle lie on the greatest x or y.
    {"a cycle of four corners", Params(1, 1, 1), 10000, 64, 48, 7500, false},
    // (0, 1.5), (1.5, 1.5), (0.63..., 0): x = 0 was taken as a maximum, and
    // xmin is the third point's.
    {"three steps", Params(1.5L, 1.5L, 1.5L), 3, 64, 48, 1, true},
};

TEST(OutsideVisits, AreThoseNearTheGreatestAndTheFirstPointLeftOfXmin) {
  for (const OrbitCase& c : kOrbits) {
    const reference::Render render = reference::RenderOneByOne(c.params, c.n, c.width, c.height);
    ASSERT_FALSE(render.failure) << c.what;
    ASSERT_EQ(render.visits.size(), static_cast<std::size_t>(c.n)) << c.what;
    const OrbitBounds bounds = ScanBounds(c.params, c.n, [](const Progress&) {});
    int pastTheEdges = 0, others = 0;
    bool firstPointOutside = false;
    for (std::size_t visit = 0; visit < render.visits.size(); ++visit) {
      const auto [x, y] = render.visits[visit];
      if (x >= 0 && x < c.width && y >= 0 && y < c.height) continue;
      // Visit 1 is the centre's, visit 2 the first point's.
      if (visit == 1 && x < 0 && y >= 0 && y <= c.height && bounds.xmin.Value() > 0) {
        firstPointOutside = true;
      } else if (x >= 0 && x <= c.width && y >= 0 && y <= c.height && (x == c.width || y == c.height)) {
        ++pastTheEdges;
      } else {
        ++others;
      }
    }
    EXPECT_EQ(pastTheEdges, c.pastTheEdges) << c.what;
    EXPECT_EQ(firstPointOutside, c.firstPointOutside) << c.what;
    EXPECT_EQ(others, 0) << c.what;

    VisitCounts visits;
    RenderAttractor({c.params, c.n, c.width, c.height}, visits, [](const Progress&) {});
    std::uint64_t counted = 0;
    visits.ForEachCount([&](std::uint64_t count) { counted += count; });
    EXPECT_EQ(static_cast<std::uint64_t>(c.n) - counted, static_cast<std::uint64_t>(pastTheEdges + firstPointOutside))
        << c.what;
  }
}

}  // namespace
}  // namespace gyrel

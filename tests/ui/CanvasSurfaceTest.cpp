// The engine's pixel surface over the window's canvas: colours through to the
// bitmap, the white cap, and one change report per drawing.

#include <gtest/gtest.h>

#include <stdexcept>

#include "CanvasSurface.h"
#include "Renderer.h"
#include "TBitmap.h"
#include "WindowFixture.h"

namespace {

// A colour given to the surface and the one the bitmap should then hold.
struct Stored {
  std::uint32_t written;
  TColor stored;
};

class CanvasSurfaceColourTest : public ::testing::TestWithParam<Stored> {};

TEST_P(CanvasSurfaceColourTest, WritesThroughToTheBitmapUpToWhite) {
  TBitmap bitmap(2, 1);
  {
    // The pixel is read through the surface while it lives and from the bitmap once it is gone, so
    // both views have to agree. The neighbour must stay white.
    CanvasSurface surface(bitmap.Canvas());
    surface.Write(0, 0, GetParam().written);
    EXPECT_EQ(surface.Read(0, 0), GetParam().stored);
    EXPECT_EQ(surface.Read(1, 0), gyrel::White);
  }
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), GetParam().stored);
}

// Anything above 0xFFFFFF is stored as white. Dropping the high byte instead, as the canvas does
// by itself, would turn 0x01000000 into black and 0x010003E7 into 0x0003E7.
INSTANTIATE_TEST_SUITE_P(
    Colours, CanvasSurfaceColourTest,
    ::testing::Values(Stored{0x000000u, 0x000000u}, Stored{0x0003E8u, 0x0003E8u}, Stored{0xFEDCBAu, 0xFEDCBAu},
                      Stored{0xFFFFFFu, 0xFFFFFFu}, Stored{0x01000000u, 0xFFFFFFu}, Stored{0x010003E7u, 0xFFFFFFu},
                      Stored{0xFFFFFFFFu, 0xFFFFFFu}));

TEST(CanvasSurfaceTest, OutsideReadsInvalidAndIgnoresWrites) {
  TBitmap bitmap(2, 2);
  CanvasSurface surface(bitmap.Canvas());
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, 2}}) {
    EXPECT_EQ(surface.Read(x, y), gyrel::InvalidColour);
    // Black, so that a write landing on some other pixel would show against the white.
    surface.Write(x, y, 0);
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(bitmap.Canvas().Pixel(x, y), clWhite);
}

class CanvasSurfaceChangeTest : public ::testing::Test {
 protected:
  CanvasSurfaceChangeTest() : bitmap_(640, 480) {
    bitmap_.OnChange = [this] { ++changes_; };
  }
  TBitmap bitmap_;
  int changes_ = 0;
};

TEST_F(CanvasSurfaceChangeTest, DrawingIsReportedOnceWhenItEnds) {
  bitmap_.Canvas().Brush().Color = clBlack;
  bitmap_.Canvas().FillRect(Rect(0, 0, 640, 480));
  // The fill above reports a change of its own, so the count starts afresh. Its black also reveals
  // whether the old contents show through the new picture.
  changes_ = 0;
  {
    // The report comes when the surface is destroyed, hence the inner block: 0 changes at its last
    // line, 1 just after it.
    CanvasSurface surface(bitmap_.Canvas());
    gyrel::RenderAttractor(Params(1.5, 1.5, 1.5), 50000, 640, 480, surface, [](int) {});
    EXPECT_EQ(changes_, 0);
  }
  EXPECT_EQ(changes_, 1);
  std::vector<std::uint32_t> drawn;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) drawn.push_back(bitmap_.Canvas().Pixel(x, y));
  EXPECT_EQ(drawn, EnginePicture(Params(1.5, 1.5, 1.5), 50000, 640, 480));
}

TEST_F(CanvasSurfaceChangeTest, DrawingCutShortByAFailureIsReportedToo) {
  try {
    // The surface lives inside the try block, so it is destroyed on the way to the handler. The
    // pixel written before the failure stays, and the window must hear of it.
    CanvasSurface surface(bitmap_.Canvas());
    surface.Write(3, 4, 1000);
    throw std::overflow_error("Floating point overflow");
  } catch (const std::overflow_error&) {
  }
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(bitmap_.Canvas().Pixel(3, 4), 1000u);
}

TEST_F(CanvasSurfaceChangeTest, NothingWrittenReportsNothing) {
  {
    CanvasSurface surface(bitmap_.Canvas());
    // Reading is not a change.
    EXPECT_EQ(surface.Read(0, 0), gyrel::White);
  }
  EXPECT_EQ(changes_, 0);
}

}  // namespace

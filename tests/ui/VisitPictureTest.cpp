// The window's picture of the visit counts: the legacy tone's colours in
// the bitmap's rows, one change reported per drawing, and the visits of a
// render cut short by a failure kept.

#include "VisitPicture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ColourValues.h"
#include "PictureComparison.h"
#include "TBitmap.h"

namespace {

// Paints into a 4 by 3 bitmap that starts out black, and counts the changes it reports. Pixel x, y
// has index y * 4 + x in the visit counts, the same row order in which Pixels() reads the bitmap
// back.
class VisitPictureTest : public ::testing::Test {
 protected:
  VisitPictureTest() : bitmap_(4, 3) {
    bitmap_.OnChange = [this] { ++changes_; };
    bitmap_.Canvas().Brush().Color = clBlack;
    bitmap_.Canvas().FillRect(Rect(0, 0, 4, 3));
    // Clearing the bitmap may itself report a change, so the count restarts here and covers only
    // what a test paints.
    changes_ = 0;
    visits_.Reset(4, 3);
  }
  std::vector<gyrel::Colour> Pixels() const {
    std::vector<gyrel::Colour> pixels;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) pixels.push_back(bitmap_.Canvas().Pixel(x, y));
    return pixels;
  }

  TBitmap bitmap_;
  gyrel::VisitCounts visits_;
  int changes_ = 0;
};

TEST_F(VisitPictureTest, EachCountGetsItsColourAndTheChangeIsReportedOnce) {
  // Pixel 9's count is 2^32, its low word 0.
  visits_.low = {0, 1, 2, 0,  //
                 16, 66, 16777, 16778,
                 65535, 0, 0, 3};
  // The carry must be honoured: by its low word alone, pixel 9 would be black instead of white.
  visits_.carries = {{9, 1}};
  PaintVisits(visits_, bitmap_.Canvas());
  EXPECT_EQ(changes_, 1);
  EXPECT_PICTURE_EQ(Pixels(),
                    gyrel::Colours({0x000000, 0x0003E8, 0x0007D0, 0x000000,  //
                                    0x003E80, 0x0101D0, 0xFFFF28, 0xFFFFFF,  //
                                    0xFFFFFF, 0xFFFFFF, 0x000000, 0x000BB8}),
                    4);
}

TEST_F(VisitPictureTest, ARenderCutShortByAFailureShowsTheVisitsBeforeIt) {
  EXPECT_THROW(PaintRendered(visits_, bitmap_.Canvas(),
                             [&] {
                               // Row 1, column 2. The count is written before the throw, so it has
                               // to reach the bitmap even though the exception goes on to the
                               // caller.
                               visits_.low[1 * 4 + 2] = 5;
                               throw std::overflow_error("Floating point overflow");
                             }),
               std::overflow_error);
  EXPECT_EQ(changes_, 1);
  std::vector<gyrel::Colour> expected(12, clBlack);
  expected[1 * 4 + 2] = gyrel::Colour(5 * 1000);
  EXPECT_PICTURE_EQ(Pixels(), expected, 4);
}

TEST_F(VisitPictureTest, AFinishedRenderIsPaintedOnce) {
  // Index 11 is the last pixel, column 3 of row 2; its left neighbour must stay black.
  PaintRendered(visits_, bitmap_.Canvas(), [&] { visits_.low[11] = 1; });
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(bitmap_.Canvas().Pixel(3, 2), gyrel::Colour(1000));
  EXPECT_EQ(bitmap_.Canvas().Pixel(2, 2), clBlack);
}

}  // namespace

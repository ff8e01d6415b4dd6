// The bitmap and its canvas: a white start, fills, pixel read and write, and
// the changes the canvas reports.

#include <gtest/gtest.h>

#include <QRect>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "ColourValues.h"
#include "PictureComparison.h"
#include "TBitmap.h"

namespace {

// Every pixel of `bitmap` is `inside` within `area` and `outside` elsewhere.
::testing::AssertionResult PaintedAs(const TBitmap& bitmap, const QRect& area, gyrel::Colour inside, gyrel::Colour outside) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Qt's empty QRect() contains no point, so passing it asks for the whole bitmap to be
      // `outside`. The first pixel that differs ends the search and is named in the failure.
      const gyrel::Colour expected = area.contains(x, y) ? inside : outside;
      const gyrel::Colour found = bitmap.Canvas().Pixel(x, y);
      if (found != expected)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << ::testing::PrintToString(found)
                                             << ", not " << ::testing::PrintToString(expected);
    }
  return ::testing::AssertionSuccess();
}

TEST(BitmapTest, NewBitmapIsWhite) {
  TBitmap bitmap(5, 3);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_TRUE(PaintedAs(bitmap, QRect(), clBlack, clWhite));
}

TEST(BitmapTest, SizeOfZeroGivesAnEmptyBitmap) {
  // One side of zero or less is enough to leave no pixels, and a negative side must not survive as
  // a negative width: for -1 by 5 the product still has to be 0.
  for (auto [width, height] : {std::pair{0, 480}, std::pair{640, 0}, std::pair{-1, 5}}) {
    TBitmap bitmap(width, height);
    EXPECT_EQ(bitmap.Width() * bitmap.Height(), 0);
    // With no pixel to hold it, the write is ignored and position 0,0 counts as outside.
    bitmap.Canvas().SetPixel(0, 0, gyrel::Colour(0x0003E8));
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clInvalid);
  }
}

class ColourKeptTest : public ::testing::TestWithParam<gyrel::Colour> {};

TEST_P(ColourKeptTest, ReadGivesWhatWasWritten) {
  TBitmap bitmap(2, 2);
  bitmap.Canvas().SetPixel(1, 1, GetParam());
  EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), GetParam());
  // A write touches its own pixel only.
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourKeptTest,
                         ::testing::ValuesIn(gyrel::Colours({0x000000, 0x0003E8, 0x0007D0, 0x003E80, 0x123456,
                                                             0xFEDCBA, 0xFFFFFF})));

TEST(CanvasTest, HighByteIsNotKept) {
  TBitmap bitmap(1, 1);
  // The canvas drops the high byte and keeps the other three. It does not cap at white; that is
  // the surface's part, and it has to happen before the colour gets here.
  bitmap.Canvas().SetPixel(0, 0, gyrel::Colour(0x01123456));
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), gyrel::Colour(0x123456));
}

TEST(CanvasTest, RedIsTheLowByte) {
  TBitmap bitmap(1, 1);
  bitmap.Canvas().SetPixel(0, 0, gyrel::Colour(0x0000FF));
  // QImage gives a pixel as 0xAARRGGBB, with red above green and blue, while a Colour has red
  // lowest. So 0x0000FF must arrive as 0xFF0000; the mask takes off the alpha byte.
  EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  bitmap.Canvas().SetPixel(0, 0, gyrel::Colour(0xFF0000));
  EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFFu, 0x0000FFu);
}

class OutsideTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(OutsideTest, ReadsInvalidAndIgnoresWrites) {
  TBitmap bitmap(4, 3);
  const auto [x, y] = GetParam();
  EXPECT_EQ(bitmap.Canvas().Pixel(x, y), clInvalid);
  bitmap.Canvas().SetPixel(x, y, clBlack);
  EXPECT_TRUE(PaintedAs(bitmap, QRect(), clBlack, clWhite));
}

// One step beyond each side, then the corner past both. The last pair holds the smallest and
// largest int, where working out an offset before checking the bounds could overflow. The smallest
// is written as a subtraction because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Positions, OutsideTest,
                         ::testing::Values(std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}, std::pair{0, 3},
                                           std::pair{4, 3}, std::pair{-2147483647 - 1, 2147483647}));

// The area is given by its edges, right and bottom excluded, and the painted part by corner and
// size: Rect(1, 1, 3, 2) covers columns 1 and 2 of row 1, which is QRect(1, 1, 2, 1).
struct FillCase {
  const char* name;
  int width, height;
  TRect area;
  QRect painted;  // what the fill covers
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of FillCase.
// Without it a failure would show the case as raw bytes.
void PrintTo(const FillCase& c, std::ostream* out) {
  const QRect& p = c.painted;
  *out << c.name << " {bitmap " << c.width << "x" << c.height << ", area " << c.area.Left << "," << c.area.Top
       << " to " << c.area.Right << "," << c.area.Bottom << ", painted " << p.x() << "," << p.y() << ", "
       << p.width() << "x" << p.height() << "}";
}

class FillRectTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectTest, PaintsTheAreaWithTheBrushOnTheBitmap) {
  const FillCase& c = GetParam();
  TBitmap bitmap(c.width, c.height);
  bitmap.Canvas().Brush().Color = gyrel::Colour(0x123456);
  bitmap.Canvas().FillRect(c.area);
  EXPECT_TRUE(PaintedAs(bitmap, c.painted, gyrel::Colour(0x123456), clWhite));
}

// An area with left beyond right paints nothing; its edges are not swapped. The names become part
// of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Areas, FillRectTest,
    ::testing::Values(FillCase{"RightAndBottomExcluded", 4, 3, Rect(1, 1, 3, 2), QRect(1, 1, 2, 1)},
                      FillCase{"ClippedToTheBitmap", 3, 2, Rect(-5, -5, 100, 100), QRect(0, 0, 3, 2)},
                      FillCase{"NoWidth", 3, 2, Rect(0, 0, 0, 2), QRect()},
                      FillCase{"LeftBeyondRight", 3, 2, Rect(2, 1, 1, 2), QRect()},
                      FillCase{"Outside", 3, 2, Rect(3, 0, 5, 2), QRect()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasTest, SetRowWritesFromTheLeftEdgeClippedToTheBitmap) {
  TBitmap bitmap(3, 2);
  int changes = 0;
  bitmap.OnChange = [&changes] { ++changes; };
  // The fourth colour has no column and is dropped.
  bitmap.Canvas().SetRow(1, gyrel::Colours({0x0003E8, 0x123456, 0xFEDCBA, 0x000000}));  // one past the edge
  // A row shorter than the bitmap changes only its first pixels; the other two stay white.
  bitmap.Canvas().SetRow(0, gyrel::Colours({0x000000}));
  // Rows above and below the bitmap are ignored. Black would show if one landed inside.
  for (const int y : {-1, 2}) bitmap.Canvas().SetRow(y, gyrel::Colours({0x000000, 0x000000, 0x000000}));
  std::vector<gyrel::Colour> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pixels.push_back(bitmap.Canvas().Pixel(x, y));
  EXPECT_PICTURE_EQ(pixels, gyrel::Colours({0x000000, 0xFFFFFF, 0xFFFFFF, 0x0003E8, 0x123456, 0xFEDCBA}), 3);
  EXPECT_EQ(changes, 0) << "rows are reported by whoever writes them";
}

TEST(CanvasTest, ReportsFillsAndChangedButNotSinglePixels) {
  TBitmap bitmap(2, 2);
  int changes = 0;
  bitmap.OnChange = [&changes] { ++changes; };
  // A single pixel is silent, so a drawing of many pixels does not set off as many reports;
  // Changed tells of them all at once.
  bitmap.Canvas().SetPixel(0, 0, clBlack);
  EXPECT_EQ(changes, 0);
  bitmap.Canvas().FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(changes, 1);
  // A fill reports only if some of its area lies on the bitmap.
  bitmap.Canvas().FillRect(Rect(5, 5, 6, 6));  // outside: no change
  EXPECT_EQ(changes, 1);
  bitmap.Canvas().Changed();
  EXPECT_EQ(changes, 2);
}

TEST(CanvasTest, ChangeWithoutAHookIsNoFailure) {
  // OnChange is left unset, so both the fill and Changed have to cope with having nobody to tell.
  TBitmap bitmap(1, 1);
  bitmap.Canvas().Brush().Color = clBlack;
  bitmap.Canvas().FillRect(Rect(0, 0, 1, 1));
  bitmap.Canvas().Changed();
  EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clBlack);
}

}  // namespace

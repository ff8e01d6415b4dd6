// The bitmap and its canvas, the pixel surface the renderer draws on.

#include <gtest/gtest.h>

#include "TBitmap.h"

namespace {

TEST(BitmapTest, NewBitmapIsWhite) {
  TBitmap bitmap(5, 3);
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.Canvas().Read(x, y), gyrel::White);
}

TEST(BitmapTest, SizeOfZeroGivesAnEmptyBitmap) {
  for (auto [width, height] : {std::pair{0, 480}, std::pair{640, 0}, std::pair{-1, 5}}) {
    TBitmap bitmap(width, height);
    EXPECT_EQ(bitmap.Width() * bitmap.Height(), 0);
    bitmap.Canvas().Write(0, 0, 0x0003E8);
    EXPECT_EQ(bitmap.Canvas().Read(0, 0), gyrel::InvalidColour);
  }
}

class ColourKeptTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ColourKeptTest, ReadGivesWhatWasWritten) {
  TBitmap bitmap(2, 2);
  bitmap.Canvas().Write(1, 1, GetParam());
  EXPECT_EQ(bitmap.Canvas().Read(1, 1), GetParam());
  EXPECT_EQ(bitmap.Canvas().Read(0, 1), gyrel::White);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourKeptTest,
                         ::testing::Values(0x000000u, 0x0003E8u, 0x0007D0u, 0x003E80u, 0x123456u, 0xFEDCBAu,
                                           0xFFFFFFu));

struct Overflow {
  std::uint32_t written;
  std::uint32_t stored;
};

class ColourAboveWhiteTest : public ::testing::TestWithParam<Overflow> {};

TEST_P(ColourAboveWhiteTest, IsStoredAsWhite) {
  TBitmap bitmap(1, 1);
  bitmap.Canvas().Write(0, 0, 0);
  bitmap.Canvas().Write(0, 0, GetParam().written);
  EXPECT_EQ(bitmap.Canvas().Read(0, 0), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourAboveWhiteTest,
                         ::testing::Values(Overflow{0x01000000u, 0xFFFFFFu}, Overflow{0x010003E7u, 0xFFFFFFu},
                                           Overflow{0xFFFFFFFFu, 0xFFFFFFu}));

TEST(CanvasTest, RedIsTheLowByte) {
  TBitmap bitmap(1, 1);
  bitmap.Canvas().Write(0, 0, 0x0000FF);
  EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  bitmap.Canvas().Write(0, 0, 0xFF0000);
  EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFFu, 0x0000FFu);
}

class OutsideTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(OutsideTest, ReadsInvalidAndIgnoresWrites) {
  TBitmap bitmap(4, 3);
  const auto [x, y] = GetParam();
  EXPECT_EQ(bitmap.Canvas().Read(x, y), gyrel::InvalidColour);
  bitmap.Canvas().Write(x, y, 0);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) EXPECT_EQ(bitmap.Canvas().Read(column, row), gyrel::White);
}

INSTANTIATE_TEST_SUITE_P(Positions, OutsideTest,
                         ::testing::Values(std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}, std::pair{0, 3},
                                           std::pair{4, 3}, std::pair{-2147483647 - 1, 2147483647}));

TEST(CanvasTest, FillRectUsesTheBrushAndExcludesRightAndBottom) {
  TBitmap bitmap(4, 3);
  bitmap.Canvas().Brush().Color = 0x123456;
  bitmap.Canvas().FillRect(Rect(1, 1, 3, 2));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x < 3 && y == 1;
      EXPECT_EQ(bitmap.Canvas().Read(x, y), inside ? 0x123456u : gyrel::White) << x << "," << y;
    }
}

TEST(CanvasTest, FillRectIsClippedToTheBitmap) {
  TBitmap bitmap(3, 2);
  bitmap.Canvas().Brush().Color = clBlack;
  bitmap.Canvas().FillRect(Rect(-5, -5, 100, 100));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Canvas().Read(x, y), gyrel::Black);
}

TEST(CanvasTest, EmptyRectanglePaintsNothing) {
  TBitmap bitmap(3, 2);
  bitmap.Canvas().Brush().Color = clBlack;
  bitmap.Canvas().FillRect(Rect(0, 0, 0, 2));
  bitmap.Canvas().FillRect(Rect(2, 1, 1, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.Canvas().Read(x, y), gyrel::White);
}

TEST(CanvasTest, ReportsEveryChange) {
  TBitmap bitmap(2, 2);
  int changes = 0;
  bitmap.OnChange = [&changes] { ++changes; };
  bitmap.Canvas().Write(0, 0, 0);
  bitmap.Canvas().FillRect(Rect(0, 0, 2, 2));
  bitmap.Canvas().Write(5, 5, 0);  // outside: no change
  EXPECT_EQ(changes, 2);
}

}  // namespace

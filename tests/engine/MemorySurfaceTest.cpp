/*
 * Checks where a written pixel lands, that access outside the picture changes nothing, and that
 * values above white are clamped.
 */
#include "MemorySurface.h"

#include <gtest/gtest.h>

#include "ColourValues.h"

namespace gyrel {
namespace {

TEST(MemorySurface, ReadsAndWritesInsideOnly) {
  MemorySurface surface(3, 2);
  surface.Write(2, 1, 0x123456);
  EXPECT_EQ(surface.Read(2, 1), Colour(0x123456));
  // With width 3, (2, 1) is index 1 * 3 + 2 = 5.
  EXPECT_EQ(surface.Pixels()[5], Colour(0x123456));  // row by row from the top
  // Without the bounds check, (3, 0) would reach index 3, which is pixel (0, 1).
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
    surface.Write(x, y, 0x00FF00);
    EXPECT_EQ(surface.Read(x, y), InvalidColour);
  }
  int changed = 0;
  for (const Colour c : surface.Pixels()) changed += c != Black;
  EXPECT_EQ(changed, 1);
}

TEST(MemorySurface, ASumBeyond24BitsStaysWhite) {
  MemorySurface surface(1, 1);
  surface.Write(0, 0, 0x00FFFFFF);
  EXPECT_EQ(surface.Read(0, 0), White);
  surface.Write(0, 0, 0x01000000);
  EXPECT_EQ(surface.Read(0, 0), White);
  // Below white as a number, so it is kept unchanged.
  surface.Write(0, 0, 0x00FFFF28);
  EXPECT_EQ(surface.Read(0, 0), Colour(0x00FFFF28));
}

TEST(MemorySurface, NegativeSizeIsEmpty) {
  // The width becomes 0, leaving 0 * 4 pixels, so even (0, 0) is outside.
  MemorySurface surface(-5, 4);
  EXPECT_EQ(surface.Width(), 0);
  EXPECT_TRUE(surface.Pixels().empty());
  surface.Write(0, 0, 1);
  EXPECT_EQ(surface.Read(0, 0), InvalidColour);
}

}  // namespace
}  // namespace gyrel

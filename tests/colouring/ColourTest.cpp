// The colour value: which byte holds which channel.

#include "Colour.h"

#include <gtest/gtest.h>

#include "ColourValues.h"

namespace gyrel {
namespace {

TEST(Colour, RedIsTheLowByteAndBlueTheThird) {
  // Three different bytes, so that any swapped pair of channels shows: blue 0x12, green 0x34, red
  // 0x56, the reverse of the usual RRGGBB reading.
  const Colour colour(0x123456);
  EXPECT_EQ(colour.Red(), 0x56);
  EXPECT_EQ(colour.Green(), 0x34);
  EXPECT_EQ(colour.Blue(), 0x12);
  EXPECT_EQ(Colour::FromRgb(0x56, 0x34, 0x12), colour);
  EXPECT_EQ(Colour::FromRgb(0xFF, 0, 0).Value(), 0x0000FFu);
  EXPECT_EQ(Colour::FromRgb(0, 0, 0xFF).Value(), 0xFF0000u);
}

TEST(Colour, BlackIsZeroAndWhiteHasEveryChannelFull) {
  EXPECT_EQ(Black.Value(), 0u);
  EXPECT_EQ(Colour(), Black);
  EXPECT_EQ(White, Colour::FromRgb(0xFF, 0xFF, 0xFF));
  // All three colour channels are zero here, so only the fourth byte can make the two unequal.
  EXPECT_NE(Colour(0xFF000000), Black) << "the top byte is part of the value";
}

}  // namespace
}  // namespace gyrel

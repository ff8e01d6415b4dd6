// The window's colours: the sequence the visits walk through, and white
// past 24 bits, as a picture keeping 24-bit colour stores the sums.

#include "LegacyTone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "ColourValues.h"

namespace gyrel {
namespace {

TEST(LegacyColour, WalksThroughTheSumsOfTheVisits) {
  const std::pair<std::uint32_t, std::uint32_t> steps[] = {
      {0, 0x000000},     {1, 0x0003E8},     {2, 0x0007D0}, {3, 0x000BB8},    {16, 0x003E80},
      {65, 0x00FDE8},    {66, 0x0101D0},  // blue first shows
      {16777, 0xFFFF28},                  // the last sum below white
      {16778, 0xFFFFFF}, {16800, 0xFFFFFF}, {65535, 0xFFFFFF}};  // then it stays white
  for (const auto& [visits, colour] : steps) EXPECT_EQ(LegacyColour(visits), Colour(colour)) << visits << " visits";
}

// Each visit reads the pixel back, adds HitStep as a 32-bit integer and
// writes the sum, which a 24-bit picture stores as white once it passes
// 0x00FFFFFF: the colour of every count is what those visits leave.
TEST(LegacyColour, IsWhatTheVisitsOneByOneLeaveOnA24BitPicture) {
  std::uint32_t stored = 0;
  for (std::uint32_t visits = 0; visits <= 65535; ++visits) {
    ASSERT_EQ(LegacyColour(visits), Colour(stored)) << visits << " visits";
    const std::uint32_t sum = stored + HitStep;
    stored = sum > 0x00FFFFFF ? 0x00FFFFFF : sum;
  }
}

}  // namespace
}  // namespace gyrel

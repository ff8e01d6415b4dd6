#include "Tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace gyrel {
namespace {

const Tone kLevelTones[] = {Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist};

// Every count from 0 to the cap once, and a few of them many times, so that
// equalisation has something to equalise.
std::vector<std::uint16_t> EveryCount() {
  std::vector<std::uint16_t> counts(65536);
  std::iota(counts.begin(), counts.end(), 0);
  counts.insert(counts.end(), 50000, 1);
  counts.insert(counts.end(), 20000, 3);
  counts.insert(counts.end(), 30000, 0);
  return counts;
}

TEST(ToneLevels, MoreVisitsAreNeverDarkerAndOnlyNoVisitIsBlack) {
  const std::vector<std::uint16_t> counts = EveryCount();
  for (const Tone tone : kLevelTones) {
    const std::vector<std::uint8_t> levels = ToneLevels(tone, counts);
    ASSERT_EQ(levels.size(), counts.size());
    // The first 65536 pixels hold the counts 0, 1, 2, ... in order.
    EXPECT_EQ(levels[0], 0) << NameOf(tone);
    EXPECT_EQ(levels[65535], 255) << NameOf(tone);
    for (std::size_t k = 1; k < 65536; ++k) {
      ASSERT_GE(levels[k], levels[k - 1]) << NameOf(tone) << " at " << k;
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
      ASSERT_EQ(levels[i] == 0, counts[i] == 0) << NameOf(tone) << " at " << i;
    }
  }
}

TEST(ToneLevels, FollowTheirCurves) {
  // The most visited pixel has 100 visits; the levels of 1 to 254 of the
  // way are 1 + 254 * brightness, rounded.
  const std::vector<std::uint16_t> counts = {0, 1, 25, 100};
  const auto level = [](double brightness) { return static_cast<std::uint8_t>(1 + std::lround(254 * brightness)); };
  const std::vector<std::uint8_t> linear = {0, level(0.01), level(0.25), 255};
  const std::vector<std::uint8_t> sqrt = {0, level(0.1), level(0.5), 255};
  const std::vector<std::uint8_t> log = {0, level(std::log(2.0) / std::log(101.0)), level(std::log(26.0) / std::log(101.0)),
                                         255};
  EXPECT_EQ(ToneLevels(Tone::Linear, counts), linear);
  EXPECT_EQ(ToneLevels(Tone::Sqrt, counts), sqrt);
  EXPECT_EQ(ToneLevels(Tone::Log, counts), log);
}

TEST(ToneLevels, EqualisationGoesByTheShareOfVisitedPixels) {
  // Five visited pixels: three once (3/5 of them at or below 1 visit), one
  // twice (4/5), one ten times (all).
  const std::vector<std::uint16_t> counts = {0, 1, 1, 10, 1, 2, 0};
  const std::vector<std::uint8_t> expected = {0, 1 + 152, 1 + 152, 255, 1 + 152, 1 + 203, 0};
  EXPECT_EQ(ToneLevels(Tone::EqHist, counts), expected);
}

TEST(ToneLevels, APictureWithoutVisitsStaysBlack) {
  for (const Tone tone : kLevelTones) {
    EXPECT_EQ(ToneLevels(tone, std::vector<std::uint16_t>(7, 0)), std::vector<std::uint8_t>(7, 0)) << NameOf(tone);
    EXPECT_TRUE(ToneLevels(tone, {}).empty());
  }
  EXPECT_THROW(ToneLevels(Tone::Legacy, std::vector<std::uint16_t>(3, 1)), std::invalid_argument);
}

TEST(ToneNames, NameEveryToneOnce) {
  ASSERT_EQ(ToneNames().size(), 5u);
  for (const std::string_view name : ToneNames()) {
    const std::optional<Tone> tone = ToneNamed(name);
    ASSERT_TRUE(tone) << name;
    EXPECT_EQ(NameOf(*tone), name);
  }
  EXPECT_EQ(ToneNamed("eq-hist"), Tone::EqHist);
  EXPECT_EQ(ToneNamed("Log"), std::nullopt);
  EXPECT_EQ(ToneNamed(""), std::nullopt);
}

}  // namespace
}  // namespace gyrel

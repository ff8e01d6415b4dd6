#include "Tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace gyrel {
namespace {

const Tone kLevelTones[] = {Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist};

// Every count from 0 to the cap once, and a few of them many times, so that
// equalisation has something to equalise.
std::vector<std::uint64_t> EveryCount() {
  std::vector<std::uint64_t> counts(65536);
  std::iota(counts.begin(), counts.end(), 0);
  counts.insert(counts.end(), 50000, 1);
  counts.insert(counts.end(), 20000, 3);
  counts.insert(counts.end(), 30000, 0);
  return counts;
}

TEST(ToneLevels, MoreVisitsAreNeverDarkerAndOnlyNoVisitIsBlack) {
  const std::vector<std::uint64_t> counts = EveryCount();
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
  const std::vector<std::uint64_t> counts = {0, 1, 25, 100};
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
  const std::vector<std::uint64_t> counts = {0, 1, 1, 10, 1, 2, 0};
  const std::vector<std::uint8_t> expected = {0, 1 + 152, 1 + 152, 255, 1 + 152, 1 + 203, 0};
  EXPECT_EQ(ToneLevels(Tone::EqHist, counts), expected);
}

// Counts are not capped: those past 65535 are told apart, by the curve
// the smaller ones follow, up to counts past 2^32 (made here, not counted).
TEST(ToneLevels, CountsBeyondSixteenBitsFollowTheSameCurves) {
  constexpr std::uint64_t kBig = (std::uint64_t{1} << 32) + 7;
  const std::vector<std::uint64_t> counts = {0, 65535, 65536, 100000, kBig / 2, kBig};
  const auto level = [](double brightness) { return static_cast<std::uint8_t>(1 + std::lround(254 * brightness)); };
  const auto linear = [&](std::uint64_t k) { return level(static_cast<double>(k) / static_cast<double>(kBig)); };
  const auto log = [&](std::uint64_t k) {
    return level(std::log1p(static_cast<double>(k)) / std::log1p(static_cast<double>(kBig)));
  };
  EXPECT_EQ(ToneLevels(Tone::Linear, counts),
            (std::vector<std::uint8_t>{0, linear(65535), linear(65536), linear(100000), linear(kBig / 2), 255}));
  EXPECT_EQ(ToneLevels(Tone::Log, counts),
            (std::vector<std::uint8_t>{0, log(65535), log(65536), log(100000), log(kBig / 2), 255}));
  // Five visited pixels, one each at 1/5, 2/5 ... of the way.
  const auto share = [&](int fifths) { return level(fifths / 5.0); };
  EXPECT_EQ(ToneLevels(Tone::EqHist, counts),
            (std::vector<std::uint8_t>{0, share(1), share(2), share(3), share(4), 255}));
}

// The engine's counts, a low word a pixel and the high words apart, give
// the levels of the same counts in full.
TEST(ToneLevels, OfTheEnginesCountsAreThoseOfTheirFullValues) {
  VisitCounts visits;
  visits.Reset(3, 2);
  visits.low = {0, 70000, 5, 0xFFFFFFFF, 0, 12};
  visits.carries = {{1, 1}, {4, 3}};  // 2^32 + 70000 and 3 * 2^32
  const std::vector<std::uint64_t> full = {0, (std::uint64_t{1} << 32) + 70000, 5, 0xFFFFFFFF, std::uint64_t{3} << 32, 12};
  ASSERT_EQ(visits.Max(), std::uint64_t{3} << 32);
  for (std::size_t i = 0; i < full.size(); ++i) ASSERT_EQ(visits.Count(i), full[i]) << i;
  for (const Tone tone : kLevelTones) EXPECT_EQ(ToneLevels(tone, visits), ToneLevels(tone, full)) << NameOf(tone);
}

TEST(ToneLevels, APictureWithoutVisitsStaysBlack) {
  for (const Tone tone : kLevelTones) {
    EXPECT_EQ(ToneLevels(tone, std::vector<std::uint64_t>(7, 0)), std::vector<std::uint8_t>(7, 0)) << NameOf(tone);
    EXPECT_TRUE(ToneLevels(tone, std::span<const std::uint64_t>{}).empty());
  }
  EXPECT_THROW(ToneLevels(Tone::Legacy, std::vector<std::uint64_t>(3, 1)), std::invalid_argument);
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

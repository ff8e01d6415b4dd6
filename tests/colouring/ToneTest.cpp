#include "Tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <set>
#include <utility>

#include "TestThreads.h"
#include "LevelComparison.h"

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
    const std::vector<std::uint8_t> levels = ToneLevels(tone, counts, kTestThreads);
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
  EXPECT_LEVELS_EQ(ToneLevels(Tone::Linear, counts, kTestThreads), linear);
  EXPECT_LEVELS_EQ(ToneLevels(Tone::Sqrt, counts, kTestThreads), sqrt);
  EXPECT_LEVELS_EQ(ToneLevels(Tone::Log, counts, kTestThreads), log);
}

TEST(ToneLevels, EqualisationGoesByTheShareOfVisitedPixels) {
  // Five visited pixels: three once (3/5 of them at or below 1 visit), one
  // twice (4/5), one ten times (all).
  const std::vector<std::uint64_t> counts = {0, 1, 1, 10, 1, 2, 0};
  const std::vector<std::uint8_t> expected = {0, 1 + 152, 1 + 152, 255, 1 + 152, 1 + 203, 0};
  EXPECT_LEVELS_EQ(ToneLevels(Tone::EqHist, counts, kTestThreads), expected);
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
  EXPECT_LEVELS_EQ(ToneLevels(Tone::Linear, counts, kTestThreads),
            (std::vector<std::uint8_t>{0, linear(65535), linear(65536), linear(100000), linear(kBig / 2), 255}));
  EXPECT_LEVELS_EQ(ToneLevels(Tone::Log, counts, kTestThreads),
            (std::vector<std::uint8_t>{0, log(65535), log(65536), log(100000), log(kBig / 2), 255}));
  // Five visited pixels, one each at 1/5, 2/5 ... of the way.
  const auto share = [&](int fifths) { return level(fifths / 5.0); };
  EXPECT_LEVELS_EQ(ToneLevels(Tone::EqHist, counts, kTestThreads),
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
  for (const Tone tone : kLevelTones)
    EXPECT_LEVELS_EQ(ToneLevels(tone, visits, kTestThreads), ToneLevels(tone, full, kTestThreads)) << NameOf(tone);
}

// Handed over in parts, a large picture's levels are its ToneLevels, each
// pixel in exactly one part, on every tone.
TEST(ForToneLevels, HandsOverEveryPixelsLevelOnce) {
  const std::vector<std::uint64_t> every = EveryCount();
  VisitCounts visits;
  visits.Reset(1000, 300);  // in several ranges on two cores or more
  for (std::size_t i = 0; i < visits.Pixels(); ++i) visits.low[i] = static_cast<std::uint32_t>(every[i % every.size()]);
  visits.carries = {{7, 1}, {150001, 2}};
  for (const Tone tone : kLevelTones) {
    const std::vector<std::uint8_t> whole = ToneLevels(tone, visits, kTestThreads);
    std::vector<std::uint8_t> parts(visits.Pixels(), 0);
    std::vector<int> times(visits.Pixels(), 0);
    std::mutex lock;
    ForToneLevels(tone, visits, {}, kTestThreads, [&](std::size_t first, std::span<const std::uint8_t> levels) {
      const std::lock_guard guard(lock);
      for (std::size_t i = 0; i < levels.size(); ++i) {
        parts[first + i] = levels[i];
        ++times[first + i];
      }
    });
    EXPECT_LEVELS_EQ(parts, whole) << NameOf(tone);
    EXPECT_EQ(std::count(times.begin(), times.end(), 1), static_cast<long>(visits.Pixels())) << NameOf(tone);
  }
}

TEST(ToneLevels, APictureWithoutVisitsStaysBlack) {
  for (const Tone tone : kLevelTones) {
    EXPECT_LEVELS_EQ(ToneLevels(tone, std::vector<std::uint64_t>(7, 0), kTestThreads), std::vector<std::uint8_t>(7, 0))
        << NameOf(tone);
    EXPECT_TRUE(ToneLevels(tone, std::span<const std::uint64_t>{}, kTestThreads).empty());
  }
  EXPECT_THROW(ToneLevels(Tone::Legacy, std::vector<std::uint64_t>(3, 1), kTestThreads), std::invalid_argument);
}

// 1 + steps * t, rounded: the level of a visited pixel at either depth.
std::uint64_t LevelAt(double t, double steps) { return static_cast<std::uint64_t>(1 + std::lround(steps * t)); }

// The levels at 8 and at 16 bits, as wide integers to compare.
std::vector<std::uint64_t> Levels(int depth, Tone tone, const std::vector<std::uint64_t>& counts, ToneShape shape) {
  if (depth == 8) {
    const std::vector<std::uint8_t> levels = ToneLevels(tone, counts, kTestThreads, shape);
    return {levels.begin(), levels.end()};
  }
  const std::vector<std::uint16_t> levels = ToneLevels16(tone, counts, kTestThreads, shape);
  return {levels.begin(), levels.end()};
}

// Each case: the counts, the tone, its shape and the brightness t of each
// pixel (negative for the background); the levels at each depth follow.
TEST(ToneLevels, TheShapeAndTheDepthFollowTheirDefinitions) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> counts;
    Tone tone;
    ToneShape shape;
    std::vector<double> brightness;
  };
  constexpr std::uint64_t kBig = std::uint64_t{1} << 33;
  const double logTop = std::log1p(100.0);
  const std::vector<Case> cases = {
      {"linear", {0, 1, 25, 100}, Tone::Linear, {}, {-1, 0.01, 0.25, 1}},
      {"log", {0, 1, 25, 100}, Tone::Log, {}, {-1, std::log1p(1.0) / logTop, std::log1p(25.0) / logTop, 1}},
      {"gamma 2", {0, 1, 25, 100}, Tone::Linear, {2, 0}, {-1, std::pow(0.01, 0.5), std::pow(0.25, 0.5), 1}},
      {"gamma 0.5", {0, 1, 25, 100}, Tone::Sqrt, {0.5, 0}, {-1, std::pow(0.1, 2.0), std::pow(0.5, 2.0), 1}},
      {"eq-hist gamma 3", {0, 1, 1, 10, 2}, Tone::EqHist, {3, 0}, {-1, std::cbrt(0.5), std::cbrt(0.5), 1, std::cbrt(0.75)}},
      // Ten visited pixels, 1 to 10: a tenth brighter than K = 9.
      {"clip a tenth", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Tone::Linear, {1, 0.1},
       {-1, 1 / 9.0, 2 / 9.0, 3 / 9.0, 4 / 9.0, 5 / 9.0, 6 / 9.0, 7 / 9.0, 8 / 9.0, 1, 1}},
      // floor(0.25 * 10) = 2 brighter: K = 8.
      {"clip a quarter", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, Tone::Sqrt, {1, 0.25},
       {-1, std::sqrt(1 / 8.0), 0.5, std::sqrt(3 / 8.0), std::sqrt(4 / 8.0), std::sqrt(5 / 8.0), std::sqrt(6 / 8.0),
        std::sqrt(7 / 8.0), 1, 1, 1}},
      // Below one pixel's share: nothing is clipped.
      {"clip below a pixel", {0, 1, 2, 4}, Tone::Linear, {1, 0.3}, {-1, 0.25, 0.5, 1}},
      // K is shared by three pixels: all of them saturate, the one above too.
      {"clip ties", {5, 0, 5, 1, 5, 9}, Tone::Linear, {1, 0.2}, {1, -1, 1, 0.2, 1, 1}},
      // Counts past 2^16 and 2^32: a quarter of four brighter than K = 200000.
      {"clip large", {0, 1, 100000, 200000, kBig}, Tone::Linear, {1, 0.25}, {-1, 1 / 200000.0, 0.5, 1, 1}},
      // Equalisation among the pixels visited at most K = 2 times: 3 of 5 at 1.
      {"eq-hist clip", {0, 1, 1, 10, 1, 2, 0}, Tone::EqHist, {1, 0.2}, {-1, 0.6, 0.6, 1, 0.6, 1, -1}},
      {"eq-hist clip large", {0, 1, kBig, 70000, kBig + 1}, Tone::EqHist, {1, 0.25}, {-1, 0.25, 1, 0.5, 1}},
  };
  for (const Case& c : cases) {
    for (const auto& [depth, steps] : {std::pair{8, 254.0}, std::pair{16, 65534.0}}) {
      std::vector<std::uint64_t> expected;
      for (const double t : c.brightness) expected.push_back(t < 0 ? 0 : LevelAt(t, steps));
      EXPECT_LEVELS_EQ(Levels(depth, c.tone, c.counts, c.shape), expected) << c.what << " at " << depth << " bits";
    }
  }
}

TEST(ToneLevels, SixteenBitsSpanTheirWholeRange) {
  const std::vector<std::uint64_t> counts = EveryCount();
  for (const Tone tone : kLevelTones) {
    const std::vector<std::uint16_t> levels = ToneLevels16(tone, counts, kTestThreads);
    EXPECT_EQ(levels[0], 0) << NameOf(tone);
    EXPECT_EQ(levels[65535], 65535) << NameOf(tone);
    for (std::size_t k = 1; k < 65536; ++k) ASSERT_GE(levels[k], levels[k - 1]) << NameOf(tone) << " at " << k;
    for (std::size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(levels[i] == 0, counts[i] == 0) << NameOf(tone) << i;
  }
  // Linear, the counts 0 to 65535: 1 + 65534 k / 65535 rounded, a level for almost every count.
  const std::vector<std::uint16_t> linear = ToneLevels16(Tone::Linear, counts, kTestThreads);
  EXPECT_GT(std::set<std::uint16_t>(linear.begin(), linear.end()).size(), 65000u);
}

TEST(ToneLevels, AShapeOutsideItsRangeIsRefused) {
  const std::vector<std::uint64_t> counts = {0, 1, 2};
  for (const ToneShape shape : {ToneShape{0, 0}, ToneShape{-1, 0}, ToneShape{1, 1}, ToneShape{1, -0.1},
                                ToneShape{std::nan(""), 0}}) {
    EXPECT_THROW(ToneLevels(Tone::Linear, counts, kTestThreads, shape), std::invalid_argument)
        << shape.gamma << ' ' << shape.clip;
    EXPECT_THROW(ToneLevels16(Tone::Log, counts, kTestThreads, shape), std::invalid_argument)
        << shape.gamma << ' ' << shape.clip;
  }
}

// Frames of the engine's counts, one of them past 2^16 and past 2^32 (its
// high words apart), another without visits.
std::vector<VisitCounts> Frames() {
  std::vector<VisitCounts> frames(4);
  for (VisitCounts& frame : frames) frame.Reset(3, 2);
  frames[0].low = {0, 1, 1, 7, 2, 0};
  frames[1].low = {70000, 5, 0xFFFFFFFF, 0, 12, 3};
  frames[1].carries = {{2, 1}};  // 2^33 - 1
  frames[3].low = {9, 0, 9, 65535, 65536, 1};
  return frames;
}

// The counts of the frames in one picture, the one under the other.
std::vector<std::uint64_t> AllCounts(const std::vector<VisitCounts>& frames) {
  std::vector<std::uint64_t> all;
  for (const VisitCounts& frame : frames) {
    for (std::size_t i = 0; i < frame.Pixels(); ++i) all.push_back(frame.Count(i));
  }
  return all;
}

template <class Level>
std::vector<Level> Slice(const std::vector<Level>& all, std::size_t frame, std::size_t pixels) {
  return {all.begin() + static_cast<std::ptrdiff_t>(frame * pixels),
          all.begin() + static_cast<std::ptrdiff_t>((frame + 1) * pixels)};
}

// Over several frames, each frame's levels are its pixels' levels in the
// picture of all of them; over one frame, its own.
TEST(ToneScale, OfSeveralFramesGivesEachItsLevelsInAllOfThem) {
  const std::vector<VisitCounts> frames = Frames();
  const std::vector<std::uint64_t> all = AllCounts(frames);
  CountTally tally;
  for (const VisitCounts& frame : frames) tally.Add(CountTally(frame, kTestThreads));
  EXPECT_EQ(tally.Pixels(), all.size());
  EXPECT_EQ(tally.Max(), (std::uint64_t{1} << 33) - 1);
  for (const Tone tone : kLevelTones) {
    for (const ToneShape shape : {ToneShape{}, ToneShape{2.2, 0}, ToneShape{0.7, 0.15}}) {
      const ToneScale scale{tone, shape, tally};
      const std::vector<std::uint8_t> levels = ToneLevels(tone, all, kTestThreads, shape);
      const std::vector<std::uint16_t> levels16 = ToneLevels16(tone, all, kTestThreads, shape);
      for (std::size_t f = 0; f < frames.size(); ++f) {
        EXPECT_LEVELS_EQ(ToneLevels(scale, frames[f], kTestThreads), Slice(levels, f, 6))
            << NameOf(tone) << ' ' << shape.clip << ' ' << f;
        EXPECT_LEVELS_EQ(ToneLevels16(scale, frames[f], kTestThreads), Slice(levels16, f, 6))
            << NameOf(tone) << ' ' << shape.clip << ' ' << f;
        const ToneScale own{tone, shape, CountTally(frames[f], kTestThreads)};
        EXPECT_LEVELS_EQ(ToneLevels(own, frames[f], kTestThreads), ToneLevels(tone, frames[f], kTestThreads, shape))
            << NameOf(tone) << ' ' << f;
        EXPECT_LEVELS_EQ(ToneLevels16(own, frames[f], kTestThreads), ToneLevels16(tone, frames[f], kTestThreads, shape))
            << NameOf(tone) << ' ' << f;
      }
    }
  }
  EXPECT_THROW(ToneLevels(ToneScale{Tone::Legacy, {}, tally}, frames[0], kTestThreads), std::invalid_argument);
  EXPECT_THROW(ToneLevels(ToneScale{Tone::Log, {1, 1}, tally}, frames[0], kTestThreads), std::invalid_argument);
}

// A tally of the counts one by one is the sum of tallies of its parts.
TEST(CountTally, HoldsEachCountsPixels) {
  const std::vector<std::uint64_t> counts = {0, 3, 3, 70000, 1, 0, 0, std::uint64_t{1} << 40};
  const CountTally whole(counts, kTestThreads);
  EXPECT_EQ(whole.Pixels(), 8u);
  EXPECT_EQ(whole.Max(), std::uint64_t{1} << 40);
  ASSERT_EQ(whole.AtCounts().size(), 65536u);
  EXPECT_EQ(whole.AtCounts()[0], 3u);
  EXPECT_EQ(whole.AtCounts()[1], 1u);
  EXPECT_EQ(whole.AtCounts()[3], 2u);
  EXPECT_EQ(std::vector<std::uint64_t>(whole.LargeCounts().begin(), whole.LargeCounts().end()),
            (std::vector<std::uint64_t>{70000, std::uint64_t{1} << 40}));
  const std::span<const std::uint64_t> all = counts;
  CountTally parts(all.first(3), kTestThreads);
  parts.Add(CountTally(all.subspan(3), kTestThreads));
  EXPECT_EQ(parts.Pixels(), whole.Pixels());
  EXPECT_EQ(parts.Max(), whole.Max());
  EXPECT_TRUE(std::ranges::equal(parts.AtCounts(), whole.AtCounts()));
  EXPECT_TRUE(std::ranges::equal(parts.LargeCounts(), whole.LargeCounts()));
  const CountTally small(all.first(3), kTestThreads);
  EXPECT_EQ(small.AtCounts().size(), 4u);  // the counts 0 to 3
  EXPECT_EQ(CountTally().Pixels(), 0u);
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

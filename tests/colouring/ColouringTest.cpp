/*
 * Checks the step from visit counts to colours by working out each expected picture another way.
 * Most tests render a small attractor into visit counts and colour them at 8 or 16 bits a channel.
 * They compare the result with a simulation of single visits, with palette colours looked up from
 * separately computed tone levels, or with another picture whose pixels must match. The legacy
 * tone stands apart throughout: it takes its colours straight from the counts, ignores palette and
 * shape, and is refused at 16 bits.
 */
#include "Colouring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "EnginePicture.h"
#include "ExtendedOfLongDouble.h"
#include "LegacyTone.h"
#include "PictureComparison.h"
#include "Renderer.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

// The renderer fills the counts through its second argument; the empty callback drops the progress
// reports.
VisitCounts Counts(const MapParams& params, std::int64_t n, int width, int height) {
  VisitCounts visits;
  RenderAttractor({params, n, width, height}, visits, [](const Progress&) {});
  return visits;
}

// The colour a pixel gets from its visits one by one on a black picture
// that keeps 24-bit colour.
Colour VisitedOneByOne(std::uint64_t visits) {
  // The sum is held at 0xFFFFFF after every visit, so it can neither wrap nor leave white again.
  // With a step of 1000, 16777 visits give 16777000, which is 0xFFFF28, and the next visit would
  // give 16778000, past 16777215, so it stores white.
  std::uint32_t stored = 0;
  for (std::uint64_t visit = 0; visit < visits; ++visit) stored = std::min<std::uint32_t>(stored + HitStep, 0xFFFFFF);
  return Colour(stored);
}

TEST(ColourVisits, TheLegacyToneIsTheWindowsPicture) {
  struct Case {
    long double a, b, c;
    std::int64_t n;
    int width, height;
    bool white;  // some pixels pass 24 bits
  };
  // The last case crowds 100000 iterations onto 6 pixels. That is at most about 16667 visits a
  // pixel on average, just short of the 16778 that make white, so an uneven spread takes some
  // pixel over.
  for (const Case& c : {Case{1.5L, 1.5L, 1.5L, 50000, 160, 120, false}, Case{-1.1L, 0.2L, 2.0L, 200000, 31, 17, false},
                        Case{1.5L, 1.5L, 1.5L, 100000, 3, 2, true}}) {
    const VisitCounts visits = Counts(Params(c.a, c.b, c.c), c.n, c.width, c.height);
    std::vector<Colour> picture;
    for (std::size_t i = 0; i < visits.Pixels(); ++i) picture.push_back(VisitedOneByOne(visits.Count(i)));
    // Looks at the expected picture, not the result: it makes sure that the case really reaches
    // white, or really stays below it, before anything is compared.
    ASSERT_EQ(std::count(picture.begin(), picture.end(), White) > 0, c.white);
    // Both palettes are held against the same picture, which shows that the legacy tone ignores
    // the palette.
    for (const Palette palette : {Palette::Grey, Palette::Magma}) {
      EXPECT_PICTURE_EQ(ColourVisits(visits, Tone::Legacy, palette, kTestThreads), picture, c.width);
    }
  }
}

TEST(ColourVisits, OtherTonesColourTheirLevels) {
  const VisitCounts visits = Counts(Params(1.5L, 1.5L, 1.5L), 20000, 64, 48);
  for (const Tone tone : {Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist}) {
    const std::vector<std::uint8_t> levels = ToneLevels(tone, visits, kTestThreads);
    for (const Palette palette : {Palette::Grey, Palette::Magma, Palette::Viridis}) {
      const std::vector<Colour> colours = ColourVisits(visits, tone, palette, kTestThreads);
      // Must stop the test on a wrong size, since the loop below uses the index of a colour for
      // the levels and counts too.
      ASSERT_EQ(colours.size(), visits.Pixels());
      for (std::size_t i = 0; i < colours.size(); ++i) {
        ASSERT_EQ(colours[i], PaletteColour(palette, levels[i])) << NameOf(tone) << ' ' << NameOf(palette) << ' ' << i;
        // Compares two truths, so it fails both ways: on an unvisited pixel that is not black, and
        // on a visited one, however dim, that is.
        ASSERT_EQ(colours[i] == Black, visits.Count(i) == 0) << "the background and nothing else is black";
      }
    }
  }
}

// The background takes the place of black exactly where there was no
// visit, in every tone, and the shape goes to the tone's levels.
TEST(ColourVisits, TheBackgroundAndTheShapeGoWhereTheyBelong) {
  const VisitCounts visits = Counts(Params(1.5L, 1.5L, 1.5L), 20000, 64, 48);
  const Colour background = Colour::FromRgb(0x12, 0x34, 0x56);
  const ToneShape shape{2.2, 0.01};
  for (const Tone tone : {Tone::Legacy, Tone::Linear, Tone::EqHist}) {
    const std::vector<Colour> plain = ColourVisits(visits, tone, Palette::Magma, kTestThreads);
    // The empty braces keep the default shape, so only the background differs from the plain
    // picture.
    const std::vector<Colour> coloured = ColourVisits(visits, tone, Palette::Magma, kTestThreads, {}, background);
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(coloured[i], visits.Count(i) == 0 ? background : plain[i]) << NameOf(tone) << ' ' << i;
    }
    // Changes palette and shape at once against the plain Magma picture; equality means that
    // neither has a say in the legacy tone.
    if (tone == Tone::Legacy) {
      EXPECT_EQ(ColourVisits(visits, tone, Palette::Grey, kTestThreads, shape), plain)
          << "the window's colours have no shape";
      // ToneLevels throws for the legacy tone, so the level checks below are for the others.
      continue;
    }
    const std::vector<std::uint8_t> levels = ToneLevels(tone, visits, kTestThreads, shape);
    const std::vector<Colour> shaped = ColourVisits(visits, tone, Palette::Magma, kTestThreads, shape);
    for (std::size_t i = 0; i < shaped.size(); ++i) ASSERT_EQ(shaped[i], PaletteColour(Palette::Magma, levels[i])) << i;
    // Without this, the loop above would also pass if levels and colours both ignored the shape.
    EXPECT_NE(shaped, plain) << NameOf(tone);
  }
}

// A picture made of copies of a small one (its largest count in it, so the
// same top, and its tally the small one's times the copies) is coloured in
// ranges of pixels on several threads; each copy, wherever the ranges cut
// it, must get the small picture's colours, high words and all.
TEST(ColourVisits, ALargePictureColouredOnAnyThreadsIsColouredAsPixelByPixel) {
  VisitCounts small = Counts({ToReal6(Ext(1.5L)), ToReal6(Ext(1.5L)), ToReal6(Ext(1.5L))}, 20000, 37, 27);
  // Gives pixel 3 a count of 2^32 plus its low word, and the last pixel, 998, one of 2 * 2^32 plus
  // its own. 20000 iterations could never carry into a high word by themselves.
  small.carries = {{3, 1}, {small.Pixels() - 1, 2}};
  // 400599 pixels: on 2 to 6 threads the ranges cut copies in two, each
  // number elsewhere.
  constexpr int kCopies = 401;
  VisitCounts large;
  // The size is set by hand rather than with Reset, which would already fill the low words and
  // leave the copies appended behind them.
  large.width = small.width;
  large.height = small.height * kCopies;
  for (int copy = 0; copy < kCopies; ++copy) {
    large.low.insert(large.low.end(), small.low.begin(), small.low.end());
    for (const VisitCarry& carry : small.carries) {
      // A carry names its pixel in the whole picture, so it moves on by 999 for each copy: in copy
      // 2, pixel 3 becomes 2001. The carries stay in ascending order of pixels.
      large.carries.push_back({carry.pixel + static_cast<std::size_t>(copy) * small.Pixels(), carry.high});
    }
  }
  // Works on colours and on samples alike, as a copy is a block of whole rows. A failed ASSERT
  // leaves only this lambda, so the remaining tones and thread counts still run.
  const auto expectCopies = [&](const auto& whole, const auto& part, const char* what) {
    ASSERT_EQ(whole.size(), part.size() * kCopies) << what;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(whole[i], part[i % part.size()]) << what << " at pixel " << i;
    }
  };
  const ThreadBudget one(1);
  for (const int threads : {1, 2, 3, 5, 6, 16}) {
    const ThreadBudget budget(threads);
    // Equalisation holds too, because it goes by shares: 3 pixels in 10 are the same share as 1203
    // in 4010.
    for (const Tone tone : {Tone::Legacy, Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist}) {
      const std::string name = std::string(NameOf(tone)) + " on " + std::to_string(threads) + " threads";
      expectCopies(ColourVisits(large, tone, Palette::Magma, budget), ColourVisits(small, tone, Palette::Magma, one),
                   name.c_str());
      if (tone == Tone::Legacy) continue;
      // Viridis gives three samples a pixel and Grey on black one, so both layouts are cut into
      // ranges.
      expectCopies(ColourVisits16(large, tone, Palette::Viridis, budget).samples,
                   ColourVisits16(small, tone, Palette::Viridis, one).samples, name.c_str());
      expectCopies(ColourVisits16(large, tone, Palette::Grey, budget).samples,
                   ColourVisits16(small, tone, Palette::Grey, one).samples, name.c_str());
    }
    // The largest count is the same, but pixels add up. Large counts are kept one entry a pixel,
    // repeats included, so their number grows with the copies as well.
    const CountTally tally(large, budget), smallTally(small, one);
    EXPECT_EQ(tally.Max(), smallTally.Max());
    EXPECT_EQ(tally.Pixels(), smallTally.Pixels() * kCopies);
    EXPECT_EQ(tally.LargeCounts().size(), smallTally.LargeCounts().size() * kCopies);
  }
}

TEST(ColourVisits16, ColoursTheSixteenBitLevels) {
  const VisitCounts visits = Counts(Params(-1.1L, 0.2L, 2.0L), 30000, 40, 30);
  // The clip lets floor(0.002 * visited pixels) lie above the top count, at most 2 of these 1200
  // pixels.
  const ToneShape shape{1.8, 0.002};
  struct Case {
    Palette palette;
    Colour background;
    int channels;
  };
  // One channel is enough only if palette and background are both grey: (9, 9, 9) keeps it, while
  // (9, 9, 10) forces three. Magma takes three even on black.
  for (const Case& c : {Case{Palette::Grey, Black, 1}, Case{Palette::Grey, Colour::FromRgb(9, 9, 9), 1},
                        Case{Palette::Grey, Colour::FromRgb(9, 9, 10), 3}, Case{Palette::Magma, Black, 3},
                        Case{Palette::Viridis, Colour::FromRgb(0xFF, 0x80, 0), 3}}) {
    const std::vector<std::uint16_t> levels = ToneLevels16(Tone::Sqrt, visits, kTestThreads, shape);
    const Samples16 picture = ColourVisits16(visits, Tone::Sqrt, c.palette, kTestThreads, shape, c.background);
    ASSERT_EQ(picture.channels, c.channels) << NameOf(c.palette);
    ASSERT_EQ(picture.samples.size(), visits.Pixels() * static_cast<std::size_t>(c.channels));
    for (std::size_t i = 0; i < visits.Pixels(); ++i) {
      // Level 0 means no visit, so those pixels show the background, widened to 16 bits, instead
      // of a palette colour.
      const Colour16 expected = levels[i] == 0 ? Widened(c.background) : PaletteColour16(c.palette, levels[i]);
      // Samples lie pixel by pixel, so pixel i starts at i times the channels; the channel check
      // above must hold before this is read.
      const std::uint16_t* sample = &picture.samples[i * static_cast<std::size_t>(c.channels)];
      // A single grey sample stands for red, green and blue alike, so one comparison serves both
      // layouts.
      const Colour16 got = c.channels == 1 ? Colour16{sample[0], sample[0], sample[0]}
                                           : Colour16{sample[0], sample[1], sample[2]};
      ASSERT_EQ(got, expected) << NameOf(c.palette) << ' ' << i;
    }
  }
  EXPECT_THROW(ColourVisits16(visits, Tone::Legacy, Palette::Grey, kTestThreads), std::invalid_argument);
}

// The engine's counts of several frames in one picture, the one under the
// other, as a common scale normalises them together.
VisitCounts Stacked(const std::vector<VisitCounts>& frames) {
  VisitCounts all;
  // Needs at least one frame, and all of them the size of the first.
  all.Reset(frames[0].width, frames[0].height * static_cast<int>(frames.size()));
  std::size_t at = 0;
  for (const VisitCounts& frame : frames) {
    // The cast to 32 bits loses nothing here, as the frames passed in come from 20000 iterations
    // each.
    for (std::size_t i = 0; i < frame.Pixels(); ++i) all.Add(at + i, static_cast<std::uint32_t>(frame.Count(i)));
    at += frame.Pixels();
  }
  return all;
}

// Each frame coloured on the scale of all frames is its part of the picture
// of all of them, at either depth; on its own scale, its own picture.
TEST(ColourVisits, OnAScaleOfSeveralFramesIsEachFramesPartOfAllOfThem) {
  std::vector<VisitCounts> frames;
  for (const long double c : {1.0L, 1.6L, 2.4L}) frames.push_back(Counts(Params(-1.1L, 0.2L, c), 20000, 23, 17));
  const VisitCounts all = Stacked(frames);
  CountTally tally;
  // Tallies add up frame by frame, so the common scale never needs the stacked picture.
  for (const VisitCounts& frame : frames) tally.Add(CountTally(frame, kTestThreads));
  const std::size_t pixels = frames[0].Pixels();
  const Colour background = Colour::FromRgb(3, 40, 9);
  for (const Tone tone : {Tone::Legacy, Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist}) {
    const ToneShape shape{1.7, 0.01};
    const std::vector<Colour> picture = ColourVisits(all, tone, Palette::Magma, kTestThreads, shape, background);
    for (std::size_t f = 0; f < frames.size(); ++f) {
      // Frame f takes up a run of 391 pixels: frame 1 is pixels 391 to 781.
      const std::vector<Colour> part(picture.begin() + static_cast<std::ptrdiff_t>(f * pixels),
                                     picture.begin() + static_cast<std::ptrdiff_t>((f + 1) * pixels));
      EXPECT_EQ(ColourVisits(frames[f], ToneScale{tone, shape, tally}, Palette::Magma, kTestThreads, background), part)
          << NameOf(tone) << ' ' << f;
      // A scale made from the frame's own tally must agree with the overload that makes its scale
      // itself.
      EXPECT_EQ(ColourVisits(frames[f], ToneScale{tone, shape, CountTally(frames[f], kTestThreads)}, Palette::Magma,
                             kTestThreads, background),
                ColourVisits(frames[f], tone, Palette::Magma, kTestThreads, shape, background))
          << NameOf(tone) << ' ' << f;
    }
    if (tone == Tone::Legacy) continue;
    const Samples16 picture16 = ColourVisits16(all, tone, Palette::Viridis, kTestThreads, shape, background);
    for (std::size_t f = 0; f < frames.size(); ++f) {
      // Three samples a pixel, so the bounds are tripled: frame 1 is samples 1173 to 2345.
      const std::vector<std::uint16_t> part(picture16.samples.begin() + static_cast<std::ptrdiff_t>(3 * f * pixels),
                                            picture16.samples.begin() + static_cast<std::ptrdiff_t>(3 * (f + 1) * pixels));
      EXPECT_EQ(
          ColourVisits16(frames[f], ToneScale{tone, shape, tally}, Palette::Viridis, kTestThreads, background).samples,
          part)
          << NameOf(tone) << ' ' << f;
    }
  }
  // Normalised alone, a frame is not its part of all of them.
  EXPECT_NE(ColourVisits(frames[0], Tone::Linear, Palette::Grey, kTestThreads),
            ColourVisits(frames[0], ToneScale{Tone::Linear, {}, tally}, Palette::Grey, kTestThreads));
  // Handing over a ready scale does not get the legacy tone past the refusal at 16 bits.
  EXPECT_THROW(ColourVisits16(frames[0], ToneScale{Tone::Legacy, {}, tally}, Palette::Grey, kTestThreads),
               std::invalid_argument);
}

}  // namespace
}  // namespace gyrel

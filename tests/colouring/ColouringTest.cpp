#include "Colouring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "EnginePicture.h"
#include "LegacyTone.h"
#include "PictureComparison.h"
#include "Renderer.h"

namespace gyrel {
namespace {

VisitCounts Counts(const MapParams& params, std::int64_t n, int width, int height) {
  VisitCounts visits;
  RenderAttractor({params, n, width, height}, visits, [](const Progress&) {});
  return visits;
}

// The colour a pixel gets from its visits one by one on a black picture
// that keeps 24-bit colour.
Colour VisitedOneByOne(std::uint64_t visits) {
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
  for (const Case& c : {Case{1.5L, 1.5L, 1.5L, 50000, 160, 120, false}, Case{-1.1L, 0.2L, 2.0L, 200000, 31, 17, false},
                        Case{1.5L, 1.5L, 1.5L, 100000, 3, 2, true}}) {
    const VisitCounts visits = Counts(Params(c.a, c.b, c.c), c.n, c.width, c.height);
    std::vector<Colour> picture;
    for (std::size_t i = 0; i < visits.Pixels(); ++i) picture.push_back(VisitedOneByOne(visits.Count(i)));
    ASSERT_EQ(std::count(picture.begin(), picture.end(), White) > 0, c.white);
    for (const Palette palette : {Palette::Grey, Palette::Magma}) {
      EXPECT_PICTURE_EQ(ColourVisits(visits, Tone::Legacy, palette), picture, c.width);
    }
  }
}

TEST(ColourVisits, OtherTonesColourTheirLevels) {
  const VisitCounts visits = Counts(Params(1.5L, 1.5L, 1.5L), 20000, 64, 48);
  for (const Tone tone : {Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist}) {
    const std::vector<std::uint8_t> levels = ToneLevels(tone, visits);
    for (const Palette palette : {Palette::Grey, Palette::Magma, Palette::Viridis}) {
      const std::vector<Colour> colours = ColourVisits(visits, tone, palette);
      ASSERT_EQ(colours.size(), visits.Pixels());
      for (std::size_t i = 0; i < colours.size(); ++i) {
        ASSERT_EQ(colours[i], PaletteColour(palette, levels[i])) << NameOf(tone) << ' ' << NameOf(palette) << ' ' << i;
        ASSERT_EQ(colours[i] == Black, visits.Count(i) == 0) << "the background and nothing else is black";
      }
    }
  }
}

}  // namespace
}  // namespace gyrel

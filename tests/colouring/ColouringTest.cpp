#include "Colouring.h"

#include <gtest/gtest.h>

#include "EnginePicture.h"
#include "Renderer.h"

namespace gyrel {
namespace {

VisitCounts Counts(const MapParams& params, std::int64_t n, int width, int height) {
  VisitCounts visits;
  CountVisits(params, n, width, height, visits, [](int) {});
  return visits;
}

TEST(ColourVisits, TheLegacyToneIsTheWindowsPicture) {
  struct Case {
    long double a, b, c;
    std::int64_t n;
    int width, height;
  };
  // The second case is dense enough for white pixels.
  for (const Case& c : {Case{1.5L, 1.5L, 1.5L, 50000, 160, 120}, Case{-1.1L, 0.2L, 2.0L, 200000, 31, 17}}) {
    const MapParams params = Params(c.a, c.b, c.c);
    const std::vector<Colour> picture = EnginePicture(params, c.n, c.width, c.height);
    for (const Palette palette : {Palette::Grey, Palette::Magma}) {
      EXPECT_EQ(ColourVisits(Counts(params, c.n, c.width, c.height), Tone::Legacy, palette), picture);
    }
  }
}

TEST(ColourVisits, OtherTonesColourTheirLevels) {
  const VisitCounts visits = Counts(Params(1.5L, 1.5L, 1.5L), 20000, 64, 48);
  for (const Tone tone : {Tone::Linear, Tone::Sqrt, Tone::Log, Tone::EqHist}) {
    const std::vector<std::uint8_t> levels = ToneLevels(tone, visits.counts);
    for (const Palette palette : {Palette::Grey, Palette::Magma, Palette::Viridis}) {
      const std::vector<std::uint32_t> colours = ColourVisits(visits, tone, palette);
      ASSERT_EQ(colours.size(), visits.counts.size());
      for (std::size_t i = 0; i < colours.size(); ++i) {
        ASSERT_EQ(colours[i], PaletteColour(palette, levels[i])) << NameOf(tone) << ' ' << NameOf(palette) << ' ' << i;
        ASSERT_EQ(colours[i] == 0, visits.counts[i] == 0) << "the background and nothing else is black";
      }
    }
  }
}

}  // namespace
}  // namespace gyrel

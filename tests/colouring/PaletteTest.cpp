/*
 * Holds the three palettes to fixed end colours, to their order of brightness and to agreement
 * between 8-bit and 16-bit lookups. The 8-bit lookup is the reference: its ends are pinned to
 * literals first, and the 16-bit levels are then computed from its entries. Split and Luminance
 * turn a colour into plain numbers for the brightness checks. The last test takes each listed name
 * to a palette and back.
 */
#include "Palette.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ColourValues.h"

namespace gyrel {
namespace {

struct Channels {
  int red, green, blue;
};

Channels Split(Colour colour) { return {colour.Red(), colour.Green(), colour.Blue()}; }

// Relative luminance of sRGB, as WCAG defines it.
double Luminance(Colour colour) {
  // Channels 0 to 10 take the straight branch, as 10 / 255 is about 0.039; from 11 (about 0.043)
  // the power applies.
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const Channels c = Split(colour);
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

TEST(PaletteColour, TheBackgroundIsBlackAndTheTopIsTheBrightest) {
  struct Case {
    Palette palette;
    std::uint32_t darkest, brightest;  // levels 1 and 255
  };
  // The literals hold blue in the top byte and red in the lowest: 0x25E7FD is red 253, green 231,
  // blue 37, a yellow.
  for (const Case& c : {Case{Palette::Grey, 0x010101, 0xFFFFFF}, Case{Palette::Magma, 0x050001, 0xBFFDFC},
                        Case{Palette::Viridis, 0x560244, 0x25E7FD}}) {
    EXPECT_EQ(PaletteColour(c.palette, 0), Black) << NameOf(c.palette);
    EXPECT_EQ(PaletteColour(c.palette, 1), Colour(c.darkest)) << NameOf(c.palette);
    EXPECT_EQ(PaletteColour(c.palette, 255), Colour(c.brightest)) << NameOf(c.palette);
  }
}

// Viridis is even in a perceptual lightness, not in this luminance, so it
// is left out of the second half.
TEST(PaletteColour, GreyIsGreyAndGreyAndMagmaGrowBrighter) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int level = 0; level < 256; ++level) {
    const Channels grey = Split(PaletteColour(Palette::Grey, static_cast<std::uint8_t>(level)));
    EXPECT_EQ(grey.red, level);
    EXPECT_EQ(grey.green, level);
    EXPECT_EQ(grey.blue, level);
  }
  for (const Palette palette : {Palette::Grey, Palette::Magma}) {
    for (int level = 1; level < 256; ++level) {
      // Strictly greater, so two neighbouring levels of one colour fail too.
      EXPECT_GT(Luminance(PaletteColour(palette, static_cast<std::uint8_t>(level))),
                Luminance(PaletteColour(palette, static_cast<std::uint8_t>(level - 1))))
          << NameOf(palette) << " at " << level;
    }
  }
}

// At 16 bits every 257th level is an entry of the palette widened, and the
// levels between run straight from one entry to the next.
TEST(PaletteColour16, RunsStraightBetweenTheWidenedEntries) {
  for (const Palette palette : {Palette::Grey, Palette::Magma, Palette::Viridis}) {
    EXPECT_EQ(PaletteColour16(palette, 0), (Colour16{0, 0, 0})) << NameOf(palette);
    for (int entry = 1; entry < 256; ++entry) {
      const Colour here = PaletteColour(palette, static_cast<std::uint8_t>(entry));
      ASSERT_EQ(PaletteColour16(palette, static_cast<std::uint16_t>(257 * entry)), Widened(here))
          << NameOf(palette) << " at entry " << entry;
      // Entry 255 sits at level 65535 and has no successor: entry + 1 would wrap to 0 in the cast.
      if (entry == 255) break;
      const Colour next = PaletteColour(palette, static_cast<std::uint8_t>(entry + 1));
      for (int step = 1; step < 257; ++step) {
        const Colour16 between = PaletteColour16(palette, static_cast<std::uint16_t>(257 * entry + step));
        // Widened neighbours differ by 257 * (to - from) over 257 steps, so each step adds a whole
        // to - from and nothing is rounded. From 10 to 12, step 100 gives 2570 + 200 = 2770.
        const auto straight = [&](int from, int to) { return 257 * from + (to - from) * step; };
        ASSERT_EQ(between.red, straight(here.Red(), next.Red())) << NameOf(palette) << ' ' << entry << '+' << step;
        ASSERT_EQ(between.green, straight(here.Green(), next.Green())) << NameOf(palette) << ' ' << entry << '+' << step;
        ASSERT_EQ(between.blue, straight(here.Blue(), next.Blue())) << NameOf(palette) << ' ' << entry << '+' << step;
      }
    }
    EXPECT_EQ(PaletteColour16(palette, 65535), Widened(PaletteColour(palette, 255))) << NameOf(palette);
  }
  // 1234 is 257 * 4 + 206, between greys 4 and 5: 1028 + 206.
  EXPECT_EQ(PaletteColour16(Palette::Grey, 1234), (Colour16{1234, 1234, 1234}));
}

TEST(PaletteNames, NameEveryPaletteOnce) {
  ASSERT_EQ(PaletteNames().size(), 3u);
  for (const std::string_view name : PaletteNames()) {
    const std::optional<Palette> palette = PaletteNamed(name);
    // Stops here on an unknown name, since the next line dereferences the result.
    ASSERT_TRUE(palette) << name;
    EXPECT_EQ(NameOf(*palette), name);
  }
  EXPECT_EQ(PaletteNamed("gray"), std::nullopt);
}

}  // namespace
}  // namespace gyrel

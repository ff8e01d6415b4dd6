#include "Colouring.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "LegacyTone.h"

namespace gyrel {

std::vector<Colour> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette, const ToneShape& shape,
                                 Colour background) {
  std::vector<Colour> colours(visits.Pixels());
  if (tone == Tone::Legacy) {
    // A carry means a count past 2^32 - 1: white like every count past 16777.
    std::transform(visits.low.begin(), visits.low.end(), colours.begin(), [background](std::uint32_t count) {
      return count == 0 ? background : LegacyColour(count);
    });
    for (const VisitCarry& carry : visits.carries) colours[carry.pixel] = LegacyColour(visits.Count(carry.pixel));
    return colours;
  }
  // Every pixel of a level has one colour: look each level up once.
  std::array<Colour, 256> colourOf{};
  for (int level = 0; level < 256; ++level) colourOf[level] = PaletteColour(palette, static_cast<std::uint8_t>(level));
  colourOf[0] = background;
  const std::vector<std::uint8_t> levels = ToneLevels(tone, visits, shape);
  std::transform(levels.begin(), levels.end(), colours.begin(), [&](std::uint8_t level) { return colourOf[level]; });
  return colours;
}

Samples16 ColourVisits16(const VisitCounts& visits, Tone tone, Palette palette, const ToneShape& shape,
                         Colour background) {
  if (tone == Tone::Legacy) throw std::invalid_argument("ColourVisits16: the legacy tone's colours are 8-bit");
  const std::vector<std::uint16_t> levels = ToneLevels16(tone, visits, shape);
  const Colour16 wideBackground = Widened(background);
  const bool grey = palette == Palette::Grey && background.Red() == background.Green() &&
                    background.Green() == background.Blue();
  Samples16 picture{grey ? 1 : 3, {}};
  picture.samples.resize(levels.size() * static_cast<std::size_t>(picture.channels));
  if (grey) {
    std::transform(levels.begin(), levels.end(), picture.samples.begin(),
                   [&](std::uint16_t level) { return level == 0 ? wideBackground.red : level; });
    return picture;
  }
  // Every pixel of a level has one colour: look each level up once.
  std::vector<Colour16> colourOf(65536);
  for (std::size_t level = 1; level < colourOf.size(); ++level) {
    colourOf[level] = PaletteColour16(palette, static_cast<std::uint16_t>(level));
  }
  colourOf[0] = wideBackground;
  std::uint16_t* sample = picture.samples.data();
  for (const std::uint16_t level : levels) {
    const Colour16& colour = colourOf[level];
    *sample++ = colour.red;
    *sample++ = colour.green;
    *sample++ = colour.blue;
  }
  return picture;
}

}  // namespace gyrel

#include "Colouring.h"

#include <algorithm>
#include <array>

#include "LegacyTone.h"

namespace gyrel {

std::vector<Colour> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette) {
  std::vector<Colour> colours(visits.Pixels());
  if (tone == Tone::Legacy) {
    // A carry means a count past 2^32 - 1: white like every count past 16777.
    std::transform(visits.low.begin(), visits.low.end(), colours.begin(),
                   [](std::uint32_t count) { return LegacyColour(count); });
    for (const VisitCarry& carry : visits.carries) colours[carry.pixel] = LegacyColour(visits.Count(carry.pixel));
    return colours;
  }
  // Every pixel of a level has one colour: look each level up once.
  std::array<Colour, 256> colourOf{};
  for (int level = 0; level < 256; ++level) colourOf[level] = PaletteColour(palette, static_cast<std::uint8_t>(level));
  const std::vector<std::uint8_t> levels = ToneLevels(tone, visits);
  std::transform(levels.begin(), levels.end(), colours.begin(), [&](std::uint8_t level) { return colourOf[level]; });
  return colours;
}

}  // namespace gyrel

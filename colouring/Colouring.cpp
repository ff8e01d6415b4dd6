#include "Colouring.h"

#include <algorithm>
#include <array>

#include "LegacyTone.h"

namespace gyrel {

std::vector<Colour> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette) {
  std::vector<Colour> colours(visits.counts.size());
  if (tone == Tone::Legacy) {
    std::transform(visits.counts.begin(), visits.counts.end(), colours.begin(),
                   [](std::uint16_t count) { return LegacyColour(count); });
    return colours;
  }
  // Every pixel of a level has one colour: look each level up once.
  std::array<Colour, 256> colourOf{};
  for (int level = 0; level < 256; ++level) colourOf[level] = PaletteColour(palette, static_cast<std::uint8_t>(level));
  const std::vector<std::uint8_t> levels = ToneLevels(tone, visits.counts);
  std::transform(levels.begin(), levels.end(), colours.begin(), [&](std::uint8_t level) { return colourOf[level]; });
  return colours;
}

}  // namespace gyrel

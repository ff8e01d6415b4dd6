#pragma once
// The picture of the visit counts in a tone and a palette.

#include <cstdint>
#include <vector>

#include "Colour.h"
#include "Palette.h"
#include "ThreadBudget.h"
#include "Tone.h"
#include "VisitCounts.h"

namespace gyrel {

// One colour a pixel, in the order of the counts, coloured on `threads`
// (the colours are the same on any number). The tone Legacy gives the
// window's colours (LegacyColour) and ignores the palette and the shape.
// The pixels never visited are `background`, in every tone.
std::vector<Colour> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette, ThreadBudget threads,
                                 const ToneShape& shape = {}, Colour background = Black);

// A picture of 16 bits a channel: grey (1 channel) or red, green and blue
// (3), a pixel's channels together, in the order of the counts.
struct Samples16 {
  int channels = 1;
  std::vector<std::uint16_t> samples;
};

// The same at 16 bits, for every tone but Legacy (whose colours are 8-bit:
// std::invalid_argument): the levels of ToneLevels16 in PaletteColour16,
// grey where the palette and the background are, else red, green and blue.
// The background is widened to 16 bits.
Samples16 ColourVisits16(const VisitCounts& visits, Tone tone, Palette palette, ThreadBudget threads,
                         const ToneShape& shape = {}, Colour background = Black);

// The same on a scale of other pixels as well (a sweep's frames together):
// each pixel the colour it has in the picture of all the scale's pixels.
// The legacy tone's colours are of the count alone, the same on any scale.
std::vector<Colour> ColourVisits(const VisitCounts& visits, const ToneScale& scale, Palette palette,
                                 ThreadBudget threads, Colour background = Black);
Samples16 ColourVisits16(const VisitCounts& visits, const ToneScale& scale, Palette palette, ThreadBudget threads,
                         Colour background = Black);

}  // namespace gyrel

#pragma once
// The picture of the visit counts in a tone and a palette.

#include <cstdint>
#include <vector>

#include "Colour.h"
#include "Palette.h"
#include "Tone.h"
#include "VisitCounts.h"

namespace gyrel {

// One colour a pixel, in the order of the counts. The tone Legacy
// gives the window's colours (LegacyColour) and ignores the palette.
std::vector<Colour> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette);

}  // namespace gyrel

#pragma once
// The picture of the visit counts in a tone and a palette.

#include <cstdint>
#include <vector>

#include "Palette.h"
#include "Tone.h"
#include "VisitCounts.h"

namespace gyrel {

// One colour 0x00BBGGRR a pixel, in the order of `visits.counts`. The tone
// Legacy gives the window's colours (VisitColour) and ignores the palette.
std::vector<std::uint32_t> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette);

}  // namespace gyrel

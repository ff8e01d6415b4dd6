#pragma once
// What a run's options ask the engine for, and the file its counts make:
// one place for a single render and for each frame of a sweep.

#include <cstdint>
#include <vector>

#include "RenderOptions.h"
#include "RenderRequest.h"
#include "Tone.h"
#include "VisitCounts.h"

namespace gyrel {

// The request for the options' orbit at their counted size: supersampled,
// K times each side of the picture; with their view and aspect.
RenderRequest RequestOf(const RenderOptions& options, const MapParams& params);

// The picture file of counts made by RequestOf: summed down to the
// picture's size, toned and encoded as the options say, with their texts.
std::vector<std::uint8_t> PictureFile(const RenderOptions& options, VisitCounts& visits);

// Counts made by RequestOf summed down to the picture's size, in place.
void SumDown(const RenderOptions& options, VisitCounts& visits);
// The picture file of counts summed down, toned on a scale that `tally`
// makes of them and of other pictures' counts (a sweep's frames together).
std::vector<std::uint8_t> PictureFileOnScale(const RenderOptions& options, const VisitCounts& summed,
                                             const CountTally& tally);

}  // namespace gyrel

#pragma once
// What a run's options ask the engine for, and the file its counts make:
// one place for a single render and for each frame of a sweep.

#include <cstdint>
#include <vector>

#include "RenderOptions.h"
#include "RenderRequest.h"
#include "VisitCounts.h"

namespace gyrel {

// The request for the options' orbit at their counted size: supersampled,
// K times each side of the picture; with their view and aspect.
RenderRequest RequestOf(const RenderOptions& options, const MapParams& params);

// The picture file of counts made by RequestOf: summed down to the
// picture's size, toned and encoded as the options say, with their texts.
std::vector<std::uint8_t> PictureFile(const RenderOptions& options, VisitCounts& visits);

}  // namespace gyrel

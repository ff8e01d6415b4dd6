#pragma once
// Supersampling: counts made at K x K points a pixel, summed down to one
// count a pixel. Counts are linear light, so a box filter on them is the
// filter in linear light; the sum (not the mean) keeps every count an
// exact integer, and the tones that normalise take it as they take any
// counts.

#include "VisitCounts.h"

namespace gyrel {

// The largest K: at most 8 x 8 points a pixel.
inline constexpr int kMaxSupersample = 8;

// Each pixel the sum of its `factor` x `factor` block of `fine`, carries
// included: a picture of fine.width / factor x fine.height / factor. A
// factor of 1 gives the counts as they are. Throws std::invalid_argument
// for a factor below 1 or sides that are no multiples of it.
VisitCounts SumBlocks(const VisitCounts& fine, int factor);

}  // namespace gyrel

#pragma once
// The segments of a render's iterations: the first pass keeps the orbit's
// point at the start of each, so that the plot can count them on several
// threads at once.

#include <algorithm>
#include <cstdint>

#include "Progress.h"

namespace gyrel {

// Long enough that starting a segment costs nothing, short enough that
// threads share the work evenly and stop soon when asked, and few enough
// that their checkpoints take little memory at any n. A multiple of the
// progress interval, so that checkpoints fall between the scan's blocks.
inline constexpr std::int64_t kMinSegment = 10000;
inline constexpr std::int64_t kMaxSegments = std::int64_t{1} << 18;

inline constexpr std::int64_t SegmentLengthFor(std::int64_t n) {
  const std::int64_t even = (std::max<std::int64_t>(n, 0) / kMaxSegments + kProgressEvery) / kProgressEvery * kProgressEvery;
  return std::max(kMinSegment, even);
}

// How many segments of `length` iterations 1 to n make: the last may be
// shorter. None for n of 0 or less.
inline constexpr std::int64_t SegmentCount(std::int64_t n, std::int64_t length) {
  return n > 0 ? (n - 1) / length + 1 : 0;
}

}  // namespace gyrel

#pragma once
// Where in a render a failure of FloatFailures.h happened, carried with the
// failure itself: it keeps its class and its words (the window shows those),
// and a message that explains it can say what happened to the orbit.

#include <cstdint>
#include <exception>

#include "Aspect.h"
#include "Orbit.h"
#include "OrbitScan.h"

namespace gyrel {

// The first pass could not store the point of step `step` (from 1): the
// orbit left the six-byte range there, from `from`, the point of the step
// before, in its `coordinate` ('x', or 'y' where x was stored).
struct OrbitLeftRange {
  std::int64_t step = 0;
  OrbitPoint from;
  char coordinate = 'x';
};

// The picture could not be scaled to `window`: the orbit's bounds, or the
// request's view, at the request's size and aspect.
struct UnscalableWindow {
  OrbitBounds window;
  bool view = false;
  int width = 0, height = 0;
  Aspect aspect = Aspect::Fill;
};

// Throws the failure being handled (one of FloatFailures.h) again, of its
// own class and with its own words, with where it happened. Only from
// inside a handler.
[[noreturn]] void RethrowWith(const OrbitLeftRange& place);
[[noreturn]] void RethrowWith(const UnscalableWindow& place);

// Where `failure` happened, where it says; nullptr elsewhere.
const OrbitLeftRange* LeftRangeOf(const std::exception& failure);
const UnscalableWindow* UnscalableOf(const std::exception& failure);

}  // namespace gyrel

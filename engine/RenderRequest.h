#pragma once
// What a render is asked for.

#include <cstdint>

#include <optional>

#include "Aspect.h"
#include "Orbit.h"
#include "OrbitCrop.h"
#include "OrbitScan.h"

namespace gyrel {

struct RenderRequest {
  MapParams params;
  std::int64_t n = 0;  // iterations of each pass; 0 or less runs none
  int width = 0, height = 0;
  // 1 or less runs both passes on the calling thread; more count the plot
  // on that many threads, with the same counts, failures and reports.
  int threads = 1;
  // The window of the plane the picture shows, the orbit's own bounds where
  // there is none: the points outside it are not counted. The first visit
  // goes to the centre pixel whatever the window.
  std::optional<OrbitBounds> view = std::nullopt;
  Aspect aspect = Aspect::Fill;
  // Or the window as shares of the orbit's bounds, cut once the first pass
  // has found them (the view wins where a request has both). The points
  // outside it are not counted either.
  std::optional<OrbitCrop> crop = std::nullopt;
};

}  // namespace gyrel

#pragma once
// What a render found out, for the people who wonder where the orbit went:
// how far it reaches, the window counted and its scales, and how its visits
// fell on the picture; as the JSON object a --stats file holds.

#include <cstdint>
#include <optional>
#include <string>

#include "OrbitScan.h"
#include "PixelMapping.h"
#include "Recipe.h"
#include "VisitCounts.h"

namespace gyrel {

// The picture's counts, summed down where supersampled, added up.
struct CountTotals {
  std::uint64_t visits = 0;  // the sum of the counts
  std::uint64_t largest = 0;
  std::uint64_t visitedPixels = 0;
  std::uint64_t pixels = 0;
};

CountTotals TotalsOf(const VisitCounts& counts);

// Where the window counted comes from.
enum class WindowSource { Orbit, View, Crop };

// Filled in as the render goes: each part once it is known, so that a
// render that fails still tells what it had found.
struct RenderStats {
  // What was asked; none where no recipe could be made of the options (a
  // parameter beyond six bytes).
  std::optional<Recipe> recipe;
  // The first pass's bounds, once that pass is done.
  std::optional<OrbitBounds> bounds;
  // Once the counts are complete.
  std::optional<CountTotals> totals;
  // The one-line message of a render that failed; empty for one that did not.
  std::string failure;
};

WindowSource SourceOf(const CountsRecipe& counts);
// The window counted, where it is known: a view always, the orbit's bounds
// and a crop of them once the first pass has found them.
std::optional<OrbitBounds> CountedWindow(const RenderStats& stats);
// The mapping of that window onto the counted size, where it is known and
// its scales can be divided out (not for a window of no width).
std::optional<PixelMapping> CountedMapping(const RenderStats& stats);

// Iterations that visited no pixel: n less the sum of the counts.
std::uint64_t VisitsOutside(const RenderStats& stats);
// Why they fell outside, for a window of `source`.
std::string WhyVisitsFellOutside(WindowSource source);

// The JSON object of the stats, indented, ending in a line break: every
// key always there, null where the render did not come that far. Each
// six-byte value is a JSON number (the double it is exactly, in the
// fewest digits that read back to it) and, under its key with "_text"
// added, the shortest decimal that reads back to its six bytes, as
// --view reads it.
std::string StatsJson(const RenderStats& stats);

}  // namespace gyrel

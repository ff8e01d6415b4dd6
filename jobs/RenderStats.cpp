/*
 * Gathers what a render found into a JSON object. Totals are added up from the counts, while the
 * window and its mapping are worked out again from the recipe and the first pass's bounds through
 * the engine's own functions. Parts of the stats may be missing, and each missing part is written
 * as nulls under the same keys, so a reader meets one set of keys however far the render came.
 */
#include "RenderStats.h"

#include <nlohmann/json.hpp>

#include "FloatFailures.h"
#include "Real6Text.h"
#include "Renderer.h"

namespace gyrel {
namespace {

// Keys in the order written, so that the file reads from what was asked
// to what was found.
using Json = nlohmann::ordered_json;

// A six-byte value as a number and as text; both null where unknown.
void PutReal(Json& object, const std::string& key, std::optional<Real6Value> value) {
  // Both keys are written in either case, so that a missing value does not change the shape of the
  // object.
  if (!value) {
    object[key] = nullptr;
    object[key + "_text"] = nullptr;
    return;
  }
  // Every six-byte real is a double exactly.
  object[key] = DoubleOf(value->Bytes());
  object[key + "_text"] = Real6Text(value->Bytes());
}

void PutWindow(Json& object, const std::optional<OrbitBounds>& window) {
  // Picks one end of the window by member pointer, or nothing without a window, so that PutReal
  // alone decides how an unknown value looks.
  const auto part = [&](Real6Value OrbitBounds::*end) {
    return window ? std::optional((*window).*end) : std::nullopt;
  };
  PutReal(object, "xmin", part(&OrbitBounds::xmin));
  PutReal(object, "xmax", part(&OrbitBounds::xmax));
  PutReal(object, "ymin", part(&OrbitBounds::ymin));
  PutReal(object, "ymax", part(&OrbitBounds::ymax));
}

const char* NameOf(WindowSource source) {
  switch (source) {
    case WindowSource::View:
      return "view";
    case WindowSource::Crop:
      return "crop";
    case WindowSource::Orbit:
      // Leaves the switch for the return below, which also answers for a value outside the
      // enumeration.
      break;
  }
  return "orbit";
}

// The window counted and how it lies on the counted pixels.
Json ViewJson(const RenderStats& stats) {
  // Needs a recipe: StatsJson calls this only after testing for one.
  const CountsRecipe& counts = stats.recipe->counts;
  Json view;
  view["source"] = NameOf(SourceOf(counts));
  if (counts.crop) {
    Json crop;
    PutReal(crop, "x0", counts.crop->x0);
    PutReal(crop, "x1", counts.crop->x1);
    PutReal(crop, "y0", counts.crop->y0);
    PutReal(crop, "y1", counts.crop->y1);
    view["crop"] = crop;
  } else {
    view["crop"] = nullptr;
  }
  view["aspect"] = counts.aspect == Aspect::Keep ? "keep" : "fill";
  PutWindow(view, CountedWindow(stats));
  // May be missing though the window is known, as with a view before the first pass is done; the
  // origins and scales are then null beside real bounds.
  const std::optional<PixelMapping> mapping = CountedMapping(stats);
  const auto part = [&](Real6AtRest PixelMapping::*value) {
    // The mapping holds its numbers in their at-rest form, so each is converted before it can be
    // written as a six-byte value.
    return mapping ? std::optional(Real6Value::OfRest((*mapping).*value)) : std::nullopt;
  };
  PutReal(view, "x_origin", part(&PixelMapping::xmin));
  PutReal(view, "y_origin", part(&PixelMapping::ymin));
  PutReal(view, "x_scale", part(&PixelMapping::sx));
  PutReal(view, "y_scale", part(&PixelMapping::sy));
  return view;
}

// The request of a render of the stats' recipe: its window and mapping.
RenderRequest RequestOfRecipe(const RenderStats& stats) { return RequestOf(stats.recipe->counts, 1); }

}  // namespace

CountTotals TotalsOf(const VisitCounts& counts) {
  CountTotals totals;
  totals.pixels = counts.Pixels();
  // One walk gathers all three figures. Counts of 0, 3 and 1 give 4 visits, a largest of 3 and 2
  // visited pixels, as the comparison adds 1 for each count that is not 0.
  counts.ForEachCount([&](std::uint64_t count) {
    totals.visits += count;
    totals.largest = count > totals.largest ? count : totals.largest;
    totals.visitedPixels += count != 0;
  });
  return totals;
}

WindowSource SourceOf(const CountsRecipe& counts) {
  // A view is tested before a crop, the same precedence CountedWindow gives it.
  return counts.view ? WindowSource::View : counts.crop ? WindowSource::Crop : WindowSource::Orbit;
}

std::optional<OrbitBounds> CountedWindow(const RenderStats& stats) {
  if (!stats.recipe) return std::nullopt;
  // Answered before the bounds are looked at, since a view is known from the options alone; the
  // other windows depend on the orbit.
  if (stats.recipe->counts.view) return stats.recipe->counts.view;
  if (!stats.bounds) return std::nullopt;
  return WindowFor(RequestOfRecipe(stats), *stats.bounds);
}

std::optional<PixelMapping> CountedMapping(const RenderStats& stats) {
  if (!stats.recipe || !stats.bounds) {
    // A view's mapping needs no bounds, but a render that never finished
    // its first pass never came to it either.
    return std::nullopt;
  }
  try {
    // The scales are divided out here, and a window that six bytes cannot scale raises EMathError.
    // That becomes an empty answer, so the stats of a failed render can still be written.
    return MappingFor(RequestOfRecipe(stats), *stats.bounds);
  } catch (const EMathError&) {
    return std::nullopt;
  }
}

std::uint64_t VisitsOutside(const RenderStats& stats) {
  if (!stats.recipe || !stats.totals) return 0;
  // With n = 1000 and counts that add up to 990, 10 visits fell outside. The subtraction is
  // unsigned and relies on the sum never being above n, so the totals must belong to this recipe's
  // counts.
  return static_cast<std::uint64_t>(stats.recipe->counts.n) - stats.totals->visits;
}

std::string WhyVisitsFellOutside(WindowSource source) {
  // The orbit's own window is built from its points, so few can miss it and the text names just
  // those; a view or a crop may leave out whole stretches.
  if (source == WindowSource::Orbit) {
    return "the visits of points whose column or row rounds to one past the picture's last: those within half a "
           "pixel of the orbit's greatest x or y; and, where no later point has an x of 0 or less, that of the "
           "orbit's first point (0, a), left of xmin, since the first pass takes that point as a maximum only";
  }
  return "the visits of points outside the window, and of those within half a pixel of its greatest x or y, whose "
         "column or row rounds to one past the picture's last";
}

std::string StatsJson(const RenderStats& stats) {
  Json json;
  json["failure"] = stats.failure.empty() ? Json(nullptr) : Json(stats.failure);
  if (!stats.recipe) {
    json["options"] = nullptr;
    // These are the keys the other branch fills; a key added there must be added here too, or it
    // would vanish where no recipe was made.
    for (const char* key : {"iterations", "first_pass_steps", "steps", "width", "height", "supersample",
                            "counted_width", "counted_height", "pixels"}) {
      json[key] = nullptr;
    }
  } else {
    const Recipe& recipe = *stats.recipe;
    const int k = recipe.colours.supersample;
    json["options"] = recipe.optionsText;
    json["iterations"] = recipe.counts.n;
    // Bounds exist only once the first pass is done, so their presence stands for all n steps of
    // it; the totals do the same for the counting below.
    json["first_pass_steps"] = stats.bounds ? Json(recipe.counts.n) : Json(nullptr);
    json["steps"] = stats.totals ? Json(recipe.counts.n) : Json(nullptr);
    // The recipe holds the counted size, so the picture's is found by dividing: 1600 counted
    // columns with k = 2 make 800.
    json["width"] = recipe.counts.width / k;
    json["height"] = recipe.counts.height / k;
    json["supersample"] = k;
    json["counted_width"] = recipe.counts.width;
    json["counted_height"] = recipe.counts.height;
    json["pixels"] =
        static_cast<std::uint64_t>(recipe.counts.width / k) * static_cast<std::uint64_t>(recipe.counts.height / k);
  }
  PutWindow(json, stats.bounds);
  json["view"] = stats.recipe ? ViewJson(stats) : Json(nullptr);
  // Tested here and not left to VisitsOutside, which answers 0 where the totals are missing; the
  // file must tell unknown from none.
  if (stats.totals) {
    json["visits_counted"] = stats.totals->visits;
    json["visited_pixels"] = stats.totals->visitedPixels;
    json["largest_count"] = stats.totals->largest;
    json["visits_outside"] = VisitsOutside(stats);
    // Reads the recipe without a test, so totals may be set only in stats that have one.
    json["visits_outside_why"] = WhyVisitsFellOutside(SourceOf(stats.recipe->counts));
  } else {
    for (const char* key : {"visits_counted", "visited_pixels", "largest_count", "visits_outside",
                            "visits_outside_why"}) {
      json[key] = nullptr;
    }
  }
  // A file name in a message may be no UTF-8: its stray bytes become U+FFFD.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace gyrel

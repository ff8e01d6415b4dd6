/*
 * Compares recipes by value and turns one into a request for the engine. The comparisons build on
 * each other: the same orbit, then the same orbit in the same window and size, then also the same
 * number of steps.
 */
#include "Recipe.h"

namespace gyrel {
namespace {

// Equality is that of the stored six bytes, with no tolerance for values that lie close together.
bool SameValue(Real6Value one, Real6Value other) { return one.Bytes() == other.Bytes(); }

bool SameBounds(const std::optional<OrbitBounds>& one, const std::optional<OrbitBounds>& other) {
  if (one.has_value() != other.has_value()) return false;
  // Past the check above both are there or both are missing, so testing one is enough before both
  // are dereferenced.
  return !one || (SameValue(one->xmin, other->xmin) && SameValue(one->xmax, other->xmax) &&
                  SameValue(one->ymin, other->ymin) && SameValue(one->ymax, other->ymax));
}

bool SameCrop(const std::optional<OrbitCrop>& one, const std::optional<OrbitCrop>& other) {
  if (one.has_value() != other.has_value()) return false;
  return !one || (SameValue(one->x0, other->x0) && SameValue(one->x1, other->x1) && SameValue(one->y0, other->y0) &&
                  SameValue(one->y1, other->y1));
}

}  // namespace

bool SameOrbit(const CountsRecipe& one, const CountsRecipe& other) {
  return one.params.a == other.params.a && one.params.b == other.params.b && one.params.c == other.params.c;
}

bool SameWindow(const CountsRecipe& one, const CountsRecipe& other) {
  return SameOrbit(one, other) && one.width == other.width && one.height == other.height &&
         SameBounds(one.view, other.view) && one.aspect == other.aspect && SameCrop(one.crop, other.crop);
}

bool operator==(const CountsRecipe& one, const CountsRecipe& other) {
  // The step count is compared here alone, so that SameWindow can still match counts that differ
  // only in how far they have come.
  return SameWindow(one, other) && one.n == other.n;
}

RenderRequest RequestOf(const CountsRecipe& counts, int threads) {
  // The thread count comes from the caller, as it is no part of a recipe and so of no comparison.
  return RenderRequest{.params = counts.params,
                       .n = counts.n,
                       .width = counts.width,
                       .height = counts.height,
                       .threads = threads,
                       .view = counts.view,
                       .aspect = counts.aspect,
                       .crop = counts.crop};
}

}  // namespace gyrel

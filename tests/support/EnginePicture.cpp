#include "EnginePicture.h"

#include "ExtendedOfLongDouble.h"
#include "MemorySurface.h"
#include "Renderer.h"

namespace gyrel {

MapParams Params(long double a, long double b, long double c) { return {ToReal6(Ext(a)), ToReal6(Ext(b)), ToReal6(Ext(c))}; }

std::vector<Colour> EnginePicture(const MapParams& params, std::int64_t n, int width, int height) {
  MemorySurface surface(width, height, Black);
  RenderAttractor(params, n, width, height, surface, [](int) {});
  return surface.Pixels();
}

}  // namespace gyrel

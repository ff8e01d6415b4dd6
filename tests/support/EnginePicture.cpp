/*
 * Rounds literals to six-byte parameters, counts the visits of their orbit, and then colours those
 * counts in the legacy tone and grey to give a picture.
 */
#include "EnginePicture.h"

#include "ExtendedOfLongDouble.h"
#include "Colouring.h"
#include "Renderer.h"
#include "TestThreads.h"

namespace gyrel {

MapParams Params(long double a, long double b, long double c) { return {ToReal6(Ext(a)), ToReal6(Ext(b)), ToReal6(Ext(c))}; }

std::vector<Colour> EnginePicture(const MapParams& params, std::int64_t n, int width, int height) {
  VisitCounts visits;
  RenderAttractor({params, n, width, height}, visits, [](const Progress&) {});
  return ColourVisits(visits, Tone::Legacy, Palette::Grey, kTestThreads);
}

}  // namespace gyrel

/*
 * Turns a run's options into a render request, and the counts that come back into the bytes of an
 * image file. For a picture on its own, PictureFile sums the counts down and encodes them in one
 * call. For pictures toned on a common scale, SumDown comes first, and PictureFileOnScale then
 * encodes without summing again.
 */
#include "PictureOfOptions.h"

#include <optional>

#include "Colouring.h"
#include "ImageFile.h"
#include "PictureOptions.h"
#include "PngFile.h"
#include "SampleReduction.h"
#include "ViewOption.h"

namespace gyrel {

RenderRequest RequestOf(const RenderOptions& options, const MapParams& params) {
  // Both sides grow by k: 800 x 600 at supersample 2 asks for 1600 x 1200 counts, four to a pixel.
  const int k = options.supersample;
  RenderRequest request{.params = params,
                        .n = options.iterations,
                        .width = k * options.width,
                        .height = k * options.height,
                        .threads = options.threads};
  if (!options.viewText.empty()) request.view = ParseView(options.viewText);
  request.aspect = options.aspect;
  return request;
}

namespace {

// Toned on the picture's own counts, or on a scale of others too.
std::vector<std::uint8_t> Encoded(const RenderOptions& options, const VisitCounts& visits, const CountTally* tally) {
  // With a tally, tone and shape travel inside the scale, so the calls that take a scale do not
  // pass them again.
  const std::optional<ToneScale> scale =
      tally ? std::optional(ToneScale{options.tone, options.shape, *tally}) : std::nullopt;
  if (options.depth == 16) {
    const Samples16 picture =
        scale ? ColourVisits16(visits, *scale, options.palette, options.background)
              : ColourVisits16(visits, options.tone, options.palette, options.shape, options.background);
    return EncodeImage16(options.format, visits.width, visits.height, picture.channels, picture.samples,
                         PictureTexts(options));
  }
  return EncodeImage(options.format, visits.width, visits.height,
                     scale ? ColourVisits(visits, *scale, options.palette, options.background)
                           : ColourVisits(visits, options.tone, options.palette, options.shape, options.background),
                     PictureTexts(options));
}

}  // namespace

void SumDown(const RenderOptions& options, VisitCounts& visits) {
  // Run this once per set of counts: a second call would sum blocks of the already reduced
  // picture.
  if (options.supersample > 1) visits = SumBlocks(visits, options.supersample);
}

std::vector<std::uint8_t> PictureFile(const RenderOptions& options, VisitCounts& visits) {
  SumDown(options, visits);
  return Encoded(options, visits, nullptr);
}

std::vector<std::uint8_t> PictureFileOnScale(const RenderOptions& options, const VisitCounts& summed,
                                             const CountTally& tally) {
  return Encoded(options, summed, &tally);
}

}  // namespace gyrel

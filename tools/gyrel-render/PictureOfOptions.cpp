#include "PictureOfOptions.h"

#include "Colouring.h"
#include "ImageFile.h"
#include "PictureOptions.h"
#include "PngFile.h"
#include "SampleReduction.h"
#include "ViewOption.h"

namespace gyrel {

RenderRequest RequestOf(const RenderOptions& options, const MapParams& params) {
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

std::vector<std::uint8_t> PictureFile(const RenderOptions& options, VisitCounts& visits) {
  if (options.supersample > 1) visits = SumBlocks(visits, options.supersample);
  if (options.depth == 16) {
    const Samples16 picture = ColourVisits16(visits, options.tone, options.palette, options.shape, options.background);
    return EncodePng16(visits.width, visits.height, picture.channels, picture.samples, PictureTexts(options));
  }
  return EncodeImage(options.format, visits.width, visits.height,
                     ColourVisits(visits, options.tone, options.palette, options.shape, options.background),
                     PictureTexts(options));
}

}  // namespace gyrel

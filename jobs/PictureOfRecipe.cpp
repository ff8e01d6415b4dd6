/*
 * Makes the bytes of a picture file out of visit counts. Counts are summed down to the picture's
 * size, turned into 8-bit or 16-bit samples through the recipe's tone and palette, and encoded
 * together with the recipe's texts. Both public ways in meet in one helper: one sums the counts
 * itself and tones them on their own, the other expects counts already summed and a tally that
 * sets a common scale.
 */
#include "PictureOfRecipe.h"

#include <optional>
#include <string>

#include "Colouring.h"
#include "SampleReduction.h"

namespace gyrel {
namespace {

// Toned on the picture's own counts, or on a scale of others too.
std::vector<std::uint8_t> Encoded(const Recipe& recipe, ImageFormat format, const VisitCounts& visits,
                                  const CountTally* tally, ThreadBudget threads) {
  const ColourRecipe& colours = recipe.colours;
  // Empty without a tally; the colouring calls below then take the tone and shape themselves
  // instead of a scale.
  const std::optional<ToneScale> scale =
      tally ? std::optional(ToneScale{colours.tone, colours.shape, *tally}) : std::nullopt;
  // Only a depth of exactly 16 takes this way; every other value ends in the 8-bit encoding.
  if (colours.depth == 16) {
    const Samples16 picture =
        scale ? ColourVisits16(visits, *scale, colours.palette, threads, colours.background)
              : ColourVisits16(visits, colours.tone, colours.palette, threads, colours.shape, colours.background);
    return EncodeImage16(format, visits.width, visits.height, picture.channels, picture.samples, threads,
                         PictureTexts(recipe));
  }
  return EncodeImage(format, visits.width, visits.height,
                     scale ? ColourVisits(visits, *scale, colours.palette, threads, colours.background)
                           : ColourVisits(visits, colours.tone, colours.palette, threads, colours.shape,
                                          colours.background),
                     threads, PictureTexts(recipe));
}

}  // namespace

std::vector<PngText> PictureTexts(const Recipe& recipe) {
  // The window's rules allow blanks around a number; a title needs none.
  const auto trimmed = [](const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // A text of blanks alone has no first position, and substr from npos would throw, so it
    // becomes empty. For "  1.5 " first is 2 and the last is 4, which gives a length of 3.
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  const auto& [a, b, c] = recipe.typedParams;
  return {{"Software", std::string("gyrel-render ") + GYREL_VERSION},
          {"Title", "Hopalong attractor a = " + trimmed(a) + ", b = " + trimmed(b) + ", c = " + trimmed(c)},
          {std::string(kPictureOptionsKeyword), recipe.optionsText}};
}

void SumDown(const ColourRecipe& colours, VisitCounts& visits) {
  if (colours.supersample > 1) visits = SumBlocks(visits, colours.supersample);
}

std::vector<std::uint8_t> PictureFile(const Recipe& recipe, ImageFormat format, VisitCounts& visits,
                                      ThreadBudget threads) {
  // The caller's counts are replaced when supersampled, so a second call with the same object
  // would sum them down again.
  SumDown(recipe.colours, visits);
  return Encoded(recipe, format, visits, nullptr, threads);
}

std::vector<std::uint8_t> PictureFileOnScale(const Recipe& recipe, ImageFormat format, const VisitCounts& summed,
                                             const CountTally& tally, ThreadBudget threads) {
  return Encoded(recipe, format, summed, &tally, threads);
}

}  // namespace gyrel

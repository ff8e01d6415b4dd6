#include "RecipeOfOptions.h"

#include <stdexcept>
#include <string>

#include "FloatFailures.h"
#include "PictureOptions.h"
#include "ViewOption.h"

namespace gyrel {
namespace {

// The option table's check has refused such a value on the command line,
// in a PNG's options and in a state's: this holds for options made
// otherwise.
Real6 Parameter(const char* option, Extended value) {
  try {
    return ToReal6(value);
  } catch (const EOverflow&) {
    throw std::runtime_error(std::string(option) + ": the value is beyond the six-byte reals (about 1.7e38 at most)");
  }
}

}  // namespace

Recipe RecipeOf(const RenderOptions& options) {
  Recipe recipe;
  CountsRecipe& counts = recipe.counts;
  counts.params = {Parameter("-a", options.a), Parameter("-b", options.b), Parameter("-c", options.c)};
  counts.n = options.iterations;
  const int k = options.supersample;
  counts.width = k * options.width;
  counts.height = k * options.height;
  if (!options.viewText.empty()) counts.view = ParseView(options.viewText);
  if (!options.cropText.empty()) counts.crop = ParseCrop(options.cropText);
  counts.aspect = options.aspect;
  recipe.colours = {.supersample = k,
                    .tone = options.tone,
                    .palette = options.palette,
                    .depth = options.depth,
                    .shape = options.shape,
                    .background = options.background};
  recipe.typedParams = {options.aText, options.bText, options.cText};
  recipe.optionsText = PictureOptionsText(options);
  return recipe;
}

}  // namespace gyrel

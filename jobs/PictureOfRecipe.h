#pragma once
// The picture file of a recipe's counts: summed down, toned and encoded,
// with the texts that say how it was made.

#include <cstdint>
#include <string_view>
#include <vector>

#include "ImageFile.h"
#include "PngFile.h"
#include "Recipe.h"
#include "ThreadBudget.h"
#include "Tone.h"
#include "VisitCounts.h"

namespace gyrel {

// The keyword of the text chunk that holds the options.
inline constexpr std::string_view kPictureOptionsKeyword = "gyrel-render options";

// Software ("gyrel-render VERSION"), Title and the recipe's options text,
// in that order. Nothing in them depends on when or where the picture was
// made.
std::vector<PngText> PictureTexts(const Recipe& recipe);

// Counts at the counted size summed down to the picture's, in place.
void SumDown(const ColourRecipe& colours, VisitCounts& visits);

// The picture file of counts at the counted size: summed down to the
// picture's size, toned and encoded as the recipe says, with its texts.
// Coloured and encoded on `threads`.
std::vector<std::uint8_t> PictureFile(const Recipe& recipe, ImageFormat format, VisitCounts& visits,
                                      ThreadBudget threads);

// The picture file of counts summed down, toned on a scale that `tally`
// makes of them and of other pictures' counts (a sweep's frames together).
std::vector<std::uint8_t> PictureFileOnScale(const Recipe& recipe, ImageFormat format, const VisitCounts& summed,
                                             const CountTally& tally, ThreadBudget threads);

}  // namespace gyrel

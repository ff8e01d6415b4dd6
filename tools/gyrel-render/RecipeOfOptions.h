#pragma once
// The recipe of a picture the command line's options describe.

#include "Recipe.h"
#include "RenderOptions.h"

namespace gyrel {

// a, b and c rounded to six bytes (a number that reads but does not fit
// fails as a store does, with the option's name: "-a: Floating point
// overflow"), the counted size K times each side, the view; the colours;
// the texts a PNG keeps.
Recipe RecipeOf(const RenderOptions& options);

}  // namespace gyrel

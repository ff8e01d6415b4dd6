#pragma once
// The recipe of a picture the command line's options describe.

#include "Recipe.h"
#include "RenderOptions.h"

namespace gyrel {

// a, b and c rounded to six bytes, the counted size K times each side, the
// view; the colours; the texts a PNG keeps. The option table refuses a
// parameter no six-byte real holds; options that did not pass it fail with
// std::runtime_error, in one line with the option's name.
Recipe RecipeOf(const RenderOptions& options);

}  // namespace gyrel

#pragma once
// What a PNG file of gyrel-render says about itself: the program that made
// it, a title, and the options that make the same picture again.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RenderOptions.h"

namespace gyrel {

// The options that decide the picture, as gyrel-render's command line would
// take them, in the order of the option table: a, b and c as typed, then
// the iterations, the size, the tone and, for every tone but legacy, the
// palette, then the depth, gamma, clip and background where they are not at
// their defaults; an option without a meaning beside the others is left
// out. Words that a POSIX shell
// would split are in single quotes, so the text can be pasted after
// "gyrel-render".
std::string PictureOptionsText(const RenderOptions& options);

// The (option, value) pairs of an options text, each option named without
// its dashes ("a", "iterations"). Throws std::invalid_argument, naming the
// fault, for anything but options that decide the picture, each with one
// value.
std::vector<std::pair<std::string, std::string>> SplitPictureOptions(std::string_view text);

}  // namespace gyrel

#pragma once
// The files of a run of frames, told apart as the kernel tells files apart,
// in little memory however many frames there are.

#include <cstddef>
#include <functional>
#include <string>

#include "RenderFiles.h"

namespace gyrel {

// Why two of `count` files are one: "--state: 'f-10.png' is also the file
// -o writes"; empty where none is. `fileOf(i)` names file i (0 <= i <
// count) and is asked for each at most a few times; a file only read may
// be one only read.
std::string FirstClash(std::size_t count, const std::function<NamedFile(std::size_t)>& fileOf);

}  // namespace gyrel

#pragma once
// Windows bitmap (BMP) files with 24 bits per pixel.

#include <cstdint>
#include <span>
#include <vector>

#include "Colour.h"
#include "ThreadBudget.h"

namespace gyrel {

// A 14-byte file header, a 40-byte information header and the rows from the
// bottom up, three bytes a pixel (blue, green, red), each row padded to a
// multiple of four bytes. `colours` holds width * height colours, row by row
// from the top. The rows are laid out in bands on `threads`.
std::vector<std::uint8_t> EncodeBmp24(int width, int height, std::span<const Colour> colours, ThreadBudget threads);

}  // namespace gyrel

#pragma once
// Test support: the picture in a 24-bit BMP file, read back independently
// of the program's own encoder.

#include <cstdint>
#include <vector>

#include "ColourValues.h"

// Rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<gyrel::Colour> colours;
};

// The picture of a bottom-up 24-bit BMP file with a 40-byte information
// header; an empty picture for anything else or a file of the wrong size.
Picture DecodeBmp24(const std::vector<std::uint8_t>& file);

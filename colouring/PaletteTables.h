#pragma once
// Colour tables of 256 entries, darkest first.

#include <array>
#include <cstdint>

namespace gyrel {

struct Rgb {
  std::uint8_t red, green, blue;
};

extern const std::array<Rgb, 256> kMagmaTable;
extern const std::array<Rgb, 256> kViridisTable;

}  // namespace gyrel

#pragma once
// Palettes: how brightness levels become colours.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Colour.h"

namespace gyrel {

enum class Palette {
  Grey,     // black to white
  Magma,    // black through purple and orange to pale yellow, even in lightness
  Viridis,  // dark blue-violet through teal to yellow, even in lightness
};

// "grey", "magma", "viridis", in the order of the enum.
std::span<const std::string_view> PaletteNames();
std::string_view NameOf(Palette palette);
std::optional<Palette> PaletteNamed(std::string_view name);

// The colour of a brightness level. Level 0, the background, is
// black in every palette; level 255 is the brightest colour.
Colour PaletteColour(Palette palette, std::uint8_t level);

}  // namespace gyrel

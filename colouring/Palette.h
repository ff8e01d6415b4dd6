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

// A colour of 16 bits a channel.
struct Colour16 {
  std::uint16_t red, green, blue;
  bool operator==(const Colour16&) const = default;
};

// An 8-bit colour at 16 bits: each channel times 257, so 255 becomes 65535.
constexpr Colour16 Widened(Colour colour) noexcept {
  return {static_cast<std::uint16_t>(colour.Red() * 257), static_cast<std::uint16_t>(colour.Green() * 257),
          static_cast<std::uint16_t>(colour.Blue() * 257)};
}

// The colour of a 16-bit brightness level: the level stands at level / 257
// along the palette's 256 entries (each widened to 16 bits), and the colour
// runs linearly between the two entries beside it, exactly in integers.
// Grey is the level itself; level 0, the background, is black.
Colour16 PaletteColour16(Palette palette, std::uint16_t level);

}  // namespace gyrel

#pragma once
// What the renderer needs of a picture: read and write of a colour value at
// (x, y), x to the right and y downwards from the top-left corner.

#include <cstdint>

namespace gyrel {

// 0x00BBGGRR: red in the low byte, black is 0.
using Colour = std::uint32_t;

// What a read outside the surface returns.
inline constexpr Colour InvalidColour = 0xFFFFFFFF;
inline constexpr Colour Black = 0x000000;
inline constexpr Colour White = 0xFFFFFF;

// A surface keeps 24-bit colour. A pixel visited so often that its sum passes
// 0x00FFFFFF would otherwise wrap to a dark colour in the middle of the
// brightest part of the picture; it stays white instead, and the densest
// spots of an attractor show white.
constexpr Colour StoredColour(std::uint32_t value) noexcept { return value > White ? White : value; }

class PixelSurface {
 public:
  virtual ~PixelSurface() = default;
  // InvalidColour outside the surface.
  virtual Colour Read(int x, int y) const = 0;
  // Ignored outside the surface; stores StoredColour(value).
  virtual void Write(int x, int y, std::uint32_t value) = 0;
};

}  // namespace gyrel

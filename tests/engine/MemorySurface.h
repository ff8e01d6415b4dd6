#pragma once
// The picture the one-by-one renderer draws on: colour values held in
// memory, row by row from the top, read and written one pixel at a time as
// the window's bitmap is. It keeps 24-bit colour: a sum past 0x00FFFFFF is
// stored, and read back, as white.

#include <cstdint>
#include <vector>

#include "Colour.h"

namespace gyrel {

// What a read outside the surface returns.
inline constexpr Colour InvalidColour{0xFFFFFFFF};

class MemorySurface {
 public:
  // Negative sizes give an empty surface.
  MemorySurface(int width, int height);

  // InvalidColour outside the surface.
  Colour Read(int x, int y) const;
  // Ignored outside the surface; a value above white is stored as white.
  void Write(int x, int y, std::uint32_t value);

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }
  const std::vector<Colour>& Pixels() const noexcept { return pixels_; }

 private:
  bool Contains(int x, int y) const noexcept {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

}  // namespace gyrel

#pragma once
// A pixel surface held in memory, row by row from the top.

#include <cstdint>
#include <vector>

#include "PixelSurface.h"

namespace gyrel {

class MemorySurface final : public PixelSurface {
 public:
  // Negative sizes give an empty surface.
  MemorySurface(int width, int height, Colour fill = Black);

  Colour Read(int x, int y) const override;
  void Write(int x, int y, std::uint32_t value) override;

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

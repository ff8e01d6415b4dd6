#include "CanvasSurface.h"

// The canvas and the engine write colours the same way round.
static_assert(clBlack == gyrel::Black && clWhite == gyrel::White && clInvalid == gyrel::InvalidColour);

CanvasSurface::~CanvasSurface() {
  if (written_) canvas_.Changed();
}

gyrel::Colour CanvasSurface::Read(int x, int y) const { return canvas_.Pixel(x, y); }

void CanvasSurface::Write(int x, int y, std::uint32_t value) {
  canvas_.SetPixel(x, y, gyrel::StoredColour(value));
  written_ = true;
}

#pragma once
// The engine's pixel surface over a canvas of the window: what the renderer
// draws goes onto the picture the window shows.

#include "PixelSurface.h"
#include "TCanvas.h"

class CanvasSurface final : public gyrel::PixelSurface {
 public:
  explicit CanvasSurface(TCanvas& canvas) : canvas_(canvas) {}
  // Reports the drawing's changes to the canvas once, however the drawing
  // ended: a failed one keeps the visits made before the failure.
  ~CanvasSurface() override;
  CanvasSurface(const CanvasSurface&) = delete;
  CanvasSurface& operator=(const CanvasSurface&) = delete;

  // InvalidColour outside the canvas's bitmap.
  gyrel::Colour Read(int x, int y) const override;
  // Ignored outside the bitmap; a value above white is stored as white.
  void Write(int x, int y, std::uint32_t value) override;

 private:
  TCanvas& canvas_;
  bool written_ = false;
};

#pragma once
// Drawing on a bitmap: rectangle fill with the brush colour, and pixel read
// and write. The canvas is itself the pixel surface the renderer draws on.

#include <QImage>
#include <functional>

#include "GraphicsTypes.h"
#include "PixelSurface.h"

struct TBrush {
  TColor Color = clWhite;
};

class TCanvas final : public gyrel::PixelSurface {
 public:
  // Draws on `pixels`, an RGB32 image, and calls `changed` after each change.
  TCanvas(QImage& pixels, std::function<void()> changed);

  TBrush& Brush() { return brush_; }

  // Fills `area`, clipped to the bitmap, with the brush colour.
  void FillRect(const TRect& area);

  // InvalidColour outside the bitmap.
  gyrel::Colour Read(int x, int y) const override;
  // Ignored outside the bitmap; a value above white is stored as white.
  void Write(int x, int y, std::uint32_t value) override;

 private:
  bool Contains(int x, int y) const;

  QImage& pixels_;
  std::function<void()> changed_;
  TBrush brush_;
};

// Between the canvas's 0x00BBGGRR and the image's 0xFFRRGGBB.
QRgb ToQRgb(TColor colour);
TColor FromQRgb(QRgb rgb);

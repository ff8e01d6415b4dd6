#pragma once
// Drawing on a bitmap: rectangle fill with the brush colour, pixel read and
// write, and whole rows written at once.

#include <QImage>
#include <functional>
#include <span>

#include "GraphicsTypes.h"

struct TBrush {
  gyrel::Colour Color = clWhite;
};

class TCanvas {
 public:
  // Draws on `pixels`, an RGB32 image, and reports changes through
  // `changed`, which must outlive the canvas (the bitmap's change hook).
  TCanvas(QImage& pixels, const std::function<void()>& changed);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBrush& Brush() { return brush_; }

  // Fills `area`, clipped to the bitmap, with the brush colour, and reports
  // the change.
  void FillRect(const TRect& area);

  // clInvalid outside the bitmap.
  gyrel::Colour Pixel(int x, int y) const;
  // Ignored outside the bitmap; the high byte of `colour` is not kept. Not
  // reported one by one: whoever writes a run of pixels calls Changed once
  // after it.
  void SetPixel(int x, int y, gyrel::Colour colour);
  // Row y from its left edge, one colour a pixel, straight into the
  // bitmap's scanline; colours past the right edge and rows outside the
  // bitmap are ignored. Not reported, as SetPixel.
  void SetRow(int y, std::span<const gyrel::Colour> colours);

  // Reports a change to whoever shows the bitmap.
  void Changed() const;

 private:
  bool Contains(int x, int y) const;

  QImage& pixels_;
  const std::function<void()>& changed_;
  TBrush brush_;
};

// Between the program's colours and the image's opaque QRgb.
QRgb ToQRgb(gyrel::Colour colour);
gyrel::Colour FromQRgb(QRgb rgb);

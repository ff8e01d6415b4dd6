#pragma once
// Drawing on a bitmap: rectangle fill with the brush colour, and pixel read
// and write.

#include <QImage>
#include <functional>

#include "GraphicsTypes.h"

struct TBrush {
  TColor Color = clWhite;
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
  TColor Pixel(int x, int y) const;
  // Ignored outside the bitmap; the high byte of `colour` is not kept. Not
  // reported one by one: whoever writes a run of pixels calls Changed once
  // after it.
  void SetPixel(int x, int y, TColor colour);

  // Reports a change to whoever shows the bitmap.
  void Changed() const;

 private:
  bool Contains(int x, int y) const;

  QImage& pixels_;
  const std::function<void()>& changed_;
  TBrush brush_;
};

// Between the canvas's 0x00BBGGRR and the image's 0xFFRRGGBB.
QRgb ToQRgb(TColor colour);
TColor FromQRgb(QRgb rgb);

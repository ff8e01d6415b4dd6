#pragma once
// A bitmap of 24-bit colour, whatever the display's depth, so that every
// colour value of a drawing is kept exactly. A new bitmap is white.

#include <QImage>
#include <functional>

#include "TCanvas.h"

class TBitmap {
 public:
  // A size of zero or less in either direction gives an empty bitmap.
  // Throws std::bad_alloc when the memory for the pixels cannot be had.
  TBitmap(int width, int height);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }
  const QImage& Image() const { return image_; }

  // Called by the canvas for each change it reports.
  std::function<void()> OnChange;

 private:
  QImage image_;
  TCanvas canvas_;  // after OnChange and image_, which it refers to
};

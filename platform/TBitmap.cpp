#include "TBitmap.h"

#include <new>

namespace {

QImage WhiteImage(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  // Qt gives a null image where the memory cannot be had.
  if (image.isNull()) throw std::bad_alloc();
  image.fill(ToQRgb(clWhite));
  return image;
}

}  // namespace

TBitmap::TBitmap(int width, int height) : image_(WhiteImage(width, height)), canvas_(image_, OnChange) {}

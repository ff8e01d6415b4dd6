#include "TBitmap.h"

namespace {

QImage WhiteImage(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(ToQRgb(clWhite));
  return image;
}

}  // namespace

TBitmap::TBitmap(int width, int height) : image_(WhiteImage(width, height)), canvas_(image_, OnChange) {}

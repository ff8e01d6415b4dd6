#include "TCanvas.h"

#include <algorithm>

TCanvas::TCanvas(QImage& pixels, const std::function<void()>& changed) : pixels_(pixels), changed_(changed) {}

bool TCanvas::Contains(int x, int y) const {
  return x >= 0 && y >= 0 && x < pixels_.width() && y < pixels_.height();
}

void TCanvas::FillRect(const TRect& area) {
  const int left = std::max(area.Left, 0);
  const int top = std::max(area.Top, 0);
  const int right = std::min(area.Right, pixels_.width());
  const int bottom = std::min(area.Bottom, pixels_.height());
  if (left >= right || top >= bottom) return;
  const QRgb fill = ToQRgb(brush_.Color);
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels_.scanLine(y));
    std::fill(row + left, row + right, fill);
  }
  Changed();
}

TColor TCanvas::Pixel(int x, int y) const {
  if (!Contains(x, y)) return clInvalid;
  return FromQRgb(reinterpret_cast<const QRgb*>(pixels_.constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, TColor colour) {
  if (!Contains(x, y)) return;
  reinterpret_cast<QRgb*>(pixels_.scanLine(y))[x] = ToQRgb(colour);
}

void TCanvas::Changed() const {
  if (changed_) changed_();
}

QRgb ToQRgb(TColor colour) {
  return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

TColor FromQRgb(QRgb rgb) { return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16; }

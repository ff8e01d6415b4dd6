#include "TCanvas.h"

#include <algorithm>

TCanvas::TCanvas(QImage& pixels, std::function<void()> changed)
    : pixels_(pixels), changed_(std::move(changed)) {}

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
  changed_();
}

gyrel::Colour TCanvas::Read(int x, int y) const {
  if (!Contains(x, y)) return gyrel::InvalidColour;
  return FromQRgb(reinterpret_cast<const QRgb*>(pixels_.constScanLine(y))[x]);
}

void TCanvas::Write(int x, int y, std::uint32_t value) {
  if (!Contains(x, y)) return;
  reinterpret_cast<QRgb*>(pixels_.scanLine(y))[x] = ToQRgb(gyrel::StoredColour(value));
  changed_();
}

QRgb ToQRgb(TColor colour) {
  return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

TColor FromQRgb(QRgb rgb) { return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16; }

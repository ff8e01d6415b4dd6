/*
 * Reads and writes pixels directly in the scanlines of an RGB32 image that the canvas only refers
 * to, clipping or ignoring whatever falls outside it. FillRect reports its own change; after
 * SetPixel or SetRow the caller has to call Changed, or the hook hears nothing.
 */
#include "TCanvas.h"

#include <algorithm>

TCanvas::TCanvas(QImage& pixels, const std::function<void()>& changed) : pixels_(pixels), changed_(changed) {}

bool TCanvas::Contains(int x, int y) const {
  return x >= 0 && y >= 0 && x < pixels_.width() && y < pixels_.height();
}

void TCanvas::FillRect(const TRect& area) {
  // Right and Bottom are exclusive: on an image 10 pixels wide, Left -3 and Right 20 become 0 and
  // 10, which fills columns 0 to 9.
  const int left = std::max(area.Left, 0);
  const int top = std::max(area.Top, 0);
  const int right = std::min(area.Right, pixels_.width());
  const int bottom = std::min(area.Bottom, pixels_.height());
  // An empty, inverted or wholly outside area changes no pixel, so it is not reported either.
  if (left >= right || top >= bottom) return;
  const QRgb fill = ToQRgb(brush_.Color);
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels_.scanLine(y));
    std::fill(row + left, row + right, fill);
  }
  Changed();
}

gyrel::Colour TCanvas::Pixel(int x, int y) const {
  if (!Contains(x, y)) return clInvalid;
  return FromQRgb(reinterpret_cast<const QRgb*>(pixels_.constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, gyrel::Colour colour) {
  if (!Contains(x, y)) return;
  reinterpret_cast<QRgb*>(pixels_.scanLine(y))[x] = ToQRgb(colour);
}

void TCanvas::SetRow(int y, std::span<const gyrel::Colour> colours) {
  if (y < 0 || y >= pixels_.height()) return;
  const std::size_t width = std::min(colours.size(), static_cast<std::size_t>(pixels_.width()));
  auto* row = reinterpret_cast<QRgb*>(pixels_.scanLine(y));
  std::transform(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(width), row, ToQRgb);
}

void TCanvas::Changed() const {
  // Calling an empty std::function would throw std::bad_function_call.
  if (changed_) changed_();
}

QRgb ToQRgb(gyrel::Colour colour) { return qRgb(colour.Red(), colour.Green(), colour.Blue()); }

gyrel::Colour FromQRgb(QRgb rgb) {
  return gyrel::Colour::FromRgb(static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                                static_cast<std::uint8_t>(qBlue(rgb)));
}

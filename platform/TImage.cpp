/*
 * Picture changes arrive as update() calls; a later paintEvent stretches the bitmap over the
 * widget, or draws nothing while there are no pixels.
 */
#include "TImage.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent), picture_([this] { update(); }) {}

TCanvas& TImage::Canvas() {
  if (picture_.Bitmap() == nullptr) picture_.SetBitmap(std::make_unique<TBitmap>(Width(), Height()));
  return picture_.Bitmap()->Canvas();
}

void TImage::paintEvent(QPaintEvent*) {
  const TBitmap* bitmap = picture_.Bitmap();
  if (bitmap == nullptr || bitmap->Image().isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), bitmap->Image());
}

#include "TImage.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
  picture_.OnChange = [this] { PictureChanged(); };
}

TCanvas& TImage::Canvas() {
  if (picture_.Bitmap() == nullptr) picture_.SetBitmap(std::make_unique<TBitmap>(Width(), Height()));
  return picture_.Bitmap()->Canvas();
}

void TImage::PictureChanged() {
  if (repaintRequested_) return;
  repaintRequested_ = true;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  repaintRequested_ = false;
  const TBitmap* bitmap = picture_.Bitmap();
  if (bitmap == nullptr || bitmap->Image().isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), bitmap->Image());
}

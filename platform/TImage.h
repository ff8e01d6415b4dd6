#pragma once
// An image control: shows its picture stretched to the control's size.

#include <QWidget>

#include "TCanvas.h"
#include "TPicture.h"

class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  int Width() const { return width(); }
  int Height() const { return height(); }

  TPicture& Picture() { return picture_; }
  // The canvas of the picture's bitmap. While the picture is empty, first
  // installs a new white bitmap of the control's current size.
  TCanvas& Canvas();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // A drawing changes its bitmap pixel by pixel; one repaint request covers
  // all changes until the next paint.
  void PictureChanged();

  TPicture picture_;
  bool repaintRequested_ = false;
};

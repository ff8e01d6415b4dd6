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

  // Each installed bitmap and each change its canvas reports asks for a
  // repaint; Qt paints once for all the requests made before it gets to it.
  TPicture& Picture() { return picture_; }
  // The canvas of the picture's bitmap. While the picture is empty, first
  // installs a new white bitmap of the control's current size.
  TCanvas& Canvas();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPicture picture_;
};

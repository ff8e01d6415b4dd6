#include "TForm.h"

#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "HandlerBarrier.h"
#include "WindowSystem.h"

TForm::TForm(QWidget* parent) : QWidget(parent), color_(palette().color(QPalette::Window)) {}

void TForm::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  FlushWindowSystem();
}

void TForm::setColor(const QColor& color) {
  color_ = color;
  update();
}

void TForm::Show() {
  if (!shownBefore_ && screenCentred_) {
    // The client area goes to the centre; a window manager's frame, whose
    // size is known only once shown, is left out of the reckoning.
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen()->availableGeometry()));
  }
  shownBefore_ = true;
  show();
}

void TForm::DoCreate() {
  // The controls the layout places (a panel along the top, the image in the
  // rest) take their sizes before OnCreate reads them.
  if (layout() != nullptr) layout()->activate();
  InvokeHandler(OnCreate, this);
}

void TForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), color_);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  InvokeHandler(OnResize, this);
}

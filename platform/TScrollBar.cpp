#include "TScrollBar.h"

#include <QKeyEvent>

#include "HandlerBarrier.h"

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  connect(this, &QScrollBar::valueChanged, this, [this] { InvokeHandler(OnChange, this); });
}

void TScrollBar::keyPressEvent(QKeyEvent* event) {
  // Qt's scroll bars invert their keys so that Up moves a vertical bar
  // towards its top; on a horizontal bar that turns Left and Right round.
  // Up, Down, Page Up, Page Down, Home and End already go the right way.
  if (orientation() == Qt::Horizontal && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    event->accept();
    triggerAction(event->key() == Qt::Key_Left ? SliderSingleStepSub : SliderSingleStepAdd);
    return;
  }
  QScrollBar::keyPressEvent(event);
}

#include "TButton.h"

#include <QKeyEvent>

#include "HandlerBarrier.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { InvokeHandler(OnClick, this); });
}

void TButton::keyPressEvent(QKeyEvent* event) {
  // Qt's buttons take Return only as the default button of a dialog. Enter
  // on the keypad counts as Return; with Shift, Ctrl or Alt it is no press.
  const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

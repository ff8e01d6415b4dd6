#include "TScrollBar.h"

#include "TApplication.h"

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  connect(this, &QScrollBar::valueChanged, this, [this] { InvokeHandler(OnChange, this); });
}

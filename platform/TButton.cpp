#include "TButton.h"

#include "TApplication.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { InvokeHandler(OnClick, this); });
}

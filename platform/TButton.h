#pragma once
// A push button; a click runs OnClick. Space and, as on the program's first
// platform, Return press the button that has the focus.

#include <QPushButton>

#include "Notify.h"

class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

#pragma once
// A push button; a click runs OnClick.

#include <QPushButton>

#include "Notify.h"

class TButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

  TNotifyEvent OnClick;
};

#pragma once
// A scroll bar; every change of its position runs OnChange.

#include <QScrollBar>

#include "Notify.h"

class TScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit TScrollBar(QWidget* parent = nullptr);

  int Position() const { return value(); }
  void SetPosition(int position) { setValue(position); }

  TNotifyEvent OnChange;
};

#pragma once
// A scroll bar; every change of its position runs OnChange. The arrow keys
// move it the way they point: Left and Up towards the minimum, Right and
// Down towards the maximum.

#include <QScrollBar>

#include "Notify.h"

class TScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit TScrollBar(QWidget* parent = nullptr);

  int Position() const { return value(); }
  void SetPosition(int position) { setValue(position); }

  TNotifyEvent OnChange;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

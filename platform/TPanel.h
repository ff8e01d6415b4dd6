#pragma once
// A raised panel that holds other controls at fixed places.

#include <QFrame>

class TPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);
};

/*
 * Wraps Qt's own line edit, passing Text and SetText straight to it.
 */
#pragma once
// A one-line text box.

#include <QLineEdit>

class TEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEdit(QWidget* parent = nullptr);

  QString Text() const { return text(); }
  void SetText(const QString& text) { setText(text); }
};

#pragma once
// A line of text the user cannot edit. A caption wider than the label
// widens it to the right, so that no caption is ever cut; the label is never
// narrower than it was when its first caption was set.

#include <QLabel>

class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);

 private:
  int laidOutWidth_ = -1;  // before the first SetCaption
};

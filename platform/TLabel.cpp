#include "TLabel.h"

#include <algorithm>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  // Captions are plain text, never rich text or links.
  setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const QString& caption) {
  if (laidOutWidth_ < 0) laidOutWidth_ = width();
  setText(caption);
  // The program's first platform drew the same captions in a narrower font;
  // here the size label's "1000x768" needs more than its 60 pixels.
  const int fitting = std::max(laidOutWidth_, sizeHint().width());
  if (fitting != width()) resize(fitting, height());
}

#include "TLabel.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  // Captions are plain text, never rich text or links.
  setTextFormat(Qt::PlainText);
}

#include "TPanel.h"

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  // Its own background, whatever the form's colour is.
  setAutoFillBackground(true);
}

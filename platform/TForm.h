#pragma once
// A top-level window. Its client area is the widget itself; it has no
// scroll bars of its own.

#include <QColor>
#include <QString>
#include <QWidget>

#include "Notify.h"

class TForm : public QWidget {
  Q_OBJECT
  // Background of the client area where no control covers it. Painted by
  // the form alone, so that the controls keep their own colours.
  Q_PROPERTY(QColor color READ Color WRITE setColor)
  // Placed at the centre of the screen when first shown.
  Q_PROPERTY(bool screenCentred READ ScreenCentred WRITE setScreenCentred)

 public:
  explicit TForm(QWidget* parent = nullptr);

  QString Caption() const { return windowTitle(); }
  // The new caption reaches the window system at once, even in the middle of
  // a command that keeps the event loop waiting.
  void SetCaption(const QString& caption);

  QColor Color() const { return color_; }
  void setColor(const QColor& color);
  bool ScreenCentred() const { return screenCentred_; }
  void setScreenCentred(bool centred) { screenCentred_ = centred; }

  void Show();

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;

  // Called once by the application after the form has been created.
  void DoCreate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QColor color_;
  bool screenCentred_ = false;
  bool shownBefore_ = false;
};

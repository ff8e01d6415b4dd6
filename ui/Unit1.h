#pragma once
// The main window: a row of controls for the map's parameters and the
// iteration count above the picture, and the Redraw, Save and Clear commands.

#include "TForm.h"
#include "ui_Unit1.h"

class TForm1 : public TForm, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  void FormCreate(TObject* Sender);
  void FormResize(TObject* Sender);
  void ScrollBar1Change(TObject* Sender);
  void Button1Click(TObject* Sender);  // Redraw
  void Button2Click(TObject* Sender);  // Save
  void Button3Click(TObject* Sender);  // Clear
};

extern TForm1* Form1;

// The file Save writes for the name chosen in its dialog: the extension
// replaced by ".bmp", and "morvexian.bmp" in the current directory for a
// name that is nothing but the extension.
QString SaveFileName(const QString& chosenName);

// The size of the last drawing, set by Redraw and painted black by Clear.
extern int DrawWidth;
extern int DrawHeight;

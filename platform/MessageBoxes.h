#pragma once
// The program's message boxes. Each is built here and run through the
// application's modal runner, with the main form as its owner. Their texts
// are plain text.

#include <QString>
#include <initializer_list>
#include <memory>

class QMessageBox;

enum TMsgDlgType { mtConfirmation };
enum TMsgDlgBtn { mbYes, mbNo, mbOK };
enum TModalResult { mrNone, mrOK, mrYes, mrNo };

// A simple box: the text, an OK button, the application title as caption,
// no icon.
void ShowMessage(const QString& text);

// A box with the icon and caption of `type` (a question mark and "Confirm")
// and `buttons` in the order given. The first button is the default; Esc
// chooses No, else OK. Closing the box counts as Esc.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons);

// The default failure report: the text, a stop icon, an OK button and the
// application title as caption.
void ShowFailureBox(const QString& text);

#pragma once
// The program's message boxes. Each is built here and run through the
// application's modal runner, with the main form as its owner.

#include <QString>
#include <initializer_list>
#include <memory>

class QMessageBox;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
enum TModalResult { mrNone, mrOK, mrCancel, mrYes, mrNo };

// A simple box: the text, an OK button, the application title as caption,
// no icon.
void ShowMessage(const QString& text);

// A box with the icon and caption of `type` ("Warning", "Error",
// "Information", "Confirm") and `buttons` in the order given. The first
// button is the default; Esc chooses Cancel, else No, else OK.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons);

// The default failure report: the text, a stop icon, an OK button and the
// application title as caption.
void ShowFailureBox(const QString& text);

#pragma once
// The program's message boxes. Each is built here and run through the
// modal runner its caller names. Their texts are plain text.

#include <QString>
#include <initializer_list>

class QWidget;
class TModalRunner;

// Where a box appears and who answers it: `runner` shows it modally over
// `owner` (none: a window of its own); `title` is the caption of simple
// boxes and of the failure report, the application's title.
struct TDialogContext {
  TModalRunner& runner;
  QWidget* owner;
  QString title;
};

enum TMsgDlgType { mtConfirmation };
enum TMsgDlgBtn { mbYes, mbNo, mbOK };
enum TModalResult { mrNone, mrOK, mrYes, mrNo };

// A simple box: the text, an OK button, the title as caption, no icon.
void ShowMessage(const TDialogContext& context, const QString& text);

// A box with the icon and caption of `type` (a question mark and "Confirm")
// and `buttons` in the order given. The first button is the default; Esc
// chooses No, else OK. Closing the box counts as Esc.
TModalResult MessageDlg(const TDialogContext& context, const QString& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons);

// The default failure report: the text, a stop icon, an OK button and the
// title as caption.
void ShowFailureBox(const TDialogContext& context, const QString& text);

/*
 * Builds each box on the stack in Run, which adds the buttons and picks those for Enter and Esc.
 * The context's runner then shows the box and gives the answer. MessageDlg turns that answer into
 * a TModalResult; the two simple boxes drop it.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>

#include "ModalRunner.h"

namespace {

struct DialogKind {
  QMessageBox::Icon icon;
  const char* caption;
};

DialogKind KindOf(TMsgDlgType) { return {QMessageBox::Question, "Confirm"}; }

struct ButtonKind {
  QMessageBox::StandardButton standard;
  const char* caption;
};

ButtonKind KindOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return {QMessageBox::Yes, "&Yes"};
    case mbNo: return {QMessageBox::No, "&No"};
    case mbOK: break;
  }
  return {QMessageBox::Ok, "OK"};
}

TModalResult ResultOf(int answer) {
  switch (answer) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOK;
    // An answer that is none of the three buttons becomes mrNone.
    default: return mrNone;
  }
}

int Run(const TDialogContext& context, QMessageBox::Icon icon, const QString& caption, const QString& text,
        std::initializer_list<TMsgDlgBtn> buttons) {
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, context.owner);
  // File names and failure texts are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  for (TMsgDlgBtn button : buttons) {
    const ButtonKind kind = KindOf(button);
    // Added as a standard button so that the box's answer is its enum value, which ResultOf maps
    // back; the caption is replaced afterwards.
    QPushButton* added = box.addButton(kind.standard);
    added->setText(QString::fromLatin1(kind.caption));
    // Null until the first button is added, so later ones leave the default alone.
    if (box.defaultButton() == nullptr) box.setDefaultButton(added);
  }
  // The order matters: with Yes and No, Esc answers No; with OK alone, it answers OK.
  for (QMessageBox::StandardButton escape : {QMessageBox::No, QMessageBox::Ok}) {
    if (QAbstractButton* button = box.button(escape)) {
      box.setEscapeButton(button);
      break;
    }
  }
  return context.runner.Execute(box);
}

}  // namespace

void ShowMessage(const TDialogContext& context, const QString& text) {
  Run(context, QMessageBox::NoIcon, context.title, text, {mbOK});
}

TModalResult MessageDlg(const TDialogContext& context, const QString& text, TMsgDlgType type,
                        std::initializer_list<TMsgDlgBtn> buttons) {
  const DialogKind kind = KindOf(type);
  return ResultOf(Run(context, kind.icon, QString::fromLatin1(kind.caption), text, buttons));
}

void ShowFailureBox(const TDialogContext& context, const QString& text) {
  Run(context, QMessageBox::Critical, context.title, text, {mbOK});
}

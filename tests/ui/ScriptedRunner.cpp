/*
 * Answers modal dialogs from queued answers without running them, keeping a snapshot of each
 * message box and file dialog for the test to check. Execute picks the recorder by the dialog's
 * type. Each recorder stores its snapshot first and only then takes the front answer of its own
 * queue, so boxes and file dialogs are scripted independently of each other.
 */
#include "ScriptedRunner.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString CaptionOf(const QAbstractButton* button) { return button != nullptr ? button->text() : QString(); }

}  // namespace

int ScriptedRunner::Execute(QDialog& dialog) {
  if (auto* box = qobject_cast<QMessageBox*>(&dialog)) return RecordBox(*box);
  if (auto* files = qobject_cast<QFileDialog*>(&dialog)) return RecordFileDialog(*files);
  ADD_FAILURE() << "an unexpected dialog was shown";
  return QDialog::Rejected;
}

int ScriptedRunner::RecordBox(QMessageBox& box) {
  ShownBox shown;
  shown.caption = box.windowTitle();
  shown.text = box.text();
  shown.textFormat = box.textFormat();
  shown.icon = box.icon();
  for (QAbstractButton* button : box.buttons()) shown.buttons.push_back(button->text());
  shown.defaultButton = CaptionOf(box.defaultButton());
  shown.escapeButton = CaptionOf(box.escapeButton());
  boxes_.push_back(shown);

  if (!boxAnswers_.empty()) {
    const QMessageBox::StandardButton answer = boxAnswers_.front();
    boxAnswers_.pop_front();
    return answer;
  }
  // A box nobody expected is closed as with Esc.
  if (box.buttons().size() > 1) ADD_FAILURE() << "unanswered question: " << shown.text.toStdString();
  return box.escapeButton() != nullptr ? box.standardButton(box.escapeButton()) : QMessageBox::NoButton;
}

int ScriptedRunner::RecordFileDialog(QFileDialog& dialog) {
  ShownFileDialog shown;
  shown.acceptMode = dialog.acceptMode();
  shown.options = dialog.options();
  shown.nameFilters = dialog.nameFilters();
  shown.defaultSuffix = dialog.defaultSuffix();
  shown.caption = dialog.windowTitle();
  shown.directory = dialog.directory().absolutePath();
  fileDialogs_.push_back(shown);

  if (fileAnswers_.empty()) {
    ADD_FAILURE() << "unexpected file dialog";
    return QDialog::Rejected;
  }
  // Copied out because pop_front destroys the queued element. A queued nullopt is a scripted
  // cancel, unlike an empty queue, which fails the test.
  const std::optional<QString> answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  if (!answer) return QDialog::Rejected;
  // As the user does: the name typed into the dialog's name box.
  auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (nameBox == nullptr) {
    ADD_FAILURE() << "the file dialog has no name box";
    return QDialog::Rejected;
  }
  // The dialog is neither run nor accepted here, so whatever QFileDialog checks on accepting does
  // not happen.
  nameBox->setText(*answer);
  return QDialog::Accepted;
}

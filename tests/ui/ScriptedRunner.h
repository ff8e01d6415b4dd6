#pragma once
// Stands in for the user at the program's modal dialogs: records what each
// dialog looked like and answers it from a script, without a modal loop.

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "ModalRunner.h"

struct ShownBox {
  QString caption;
  QString text;
  Qt::TextFormat textFormat = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;  // captions, in the order shown
  QString defaultButton;
  QString escapeButton;
};

struct ShownFileDialog {
  QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
  QFileDialog::Options options;
  QStringList nameFilters;
  QString defaultSuffix;
  QString caption;
  QString directory;  // the one it opened in
};

class ScriptedRunner final : public TModalRunner {
 public:
  // The next message box is answered with `button`.
  void AnswerBox(QMessageBox::StandardButton button) { boxAnswers_.push_back(button); }
  // The next file dialog gets `fileName` typed into its name box and is
  // accepted; nullopt cancels it.
  void AnswerFileDialog(std::optional<QString> fileName) { fileAnswers_.push_back(std::move(fileName)); }

  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  const std::vector<ShownFileDialog>& FileDialogs() const { return fileDialogs_; }

  int Execute(QDialog& dialog) override;

 private:
  int RecordBox(QMessageBox& box);
  int RecordFileDialog(QFileDialog& dialog);

  std::deque<QMessageBox::StandardButton> boxAnswers_;
  std::deque<std::optional<QString>> fileAnswers_;
  std::vector<ShownBox> boxes_;
  std::vector<ShownFileDialog> fileDialogs_;
};

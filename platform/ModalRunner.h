#pragma once
// Runs the program's modal dialogs and message boxes. The application holds
// one; tests put in their own to answer a dialog without a modal loop.

class QDialog;

class TModalRunner {
 public:
  virtual ~TModalRunner() = default;
  // Shows `dialog` modally and returns its result: QDialog::Accepted or
  // Rejected for a dialog, the standard button chosen for a message box.
  virtual int Execute(QDialog& dialog) = 0;
};

// The real thing: the dialog's own modal loop.
class TExecRunner final : public TModalRunner {
 public:
  int Execute(QDialog& dialog) override;
};

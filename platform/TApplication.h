#pragma once
// The application object: title, forms, event loop and the default report
// of failures that escape an event handler.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "MessageBoxes.h"
#include "ModalRunner.h"
#include "TForm.h"

class TApplication {
 public:
  // Initialises the toolkit and installs the failure report behind the
  // handlers' barrier; the program has one application object at a time,
  // reachable as `Application`.
  TApplication(int& argc, char** argv);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Caption of the program's simple message boxes and of the failure report.
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }

  // Creates a form, points `reference` at it and then runs its OnCreate, so
  // that the handler can already reach the form through `reference`. The
  // first form created is the main form. Forms live as long as the
  // application object; `reference` is reset when they go.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>();
    reference = form.get();
    Adopt(std::move(form), [&reference] { reference = nullptr; });
  }

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().form.get(); }

  // Shows the main form and runs the event loop until it is closed.
  int Run();

  // The default report: the failure's text (with the full-stop rule) in a
  // box with a stop icon. The program then carries on.
  void ShowException(const std::exception& failure);

  // Runs the program's dialogs and message boxes; tests put in their own.
  TModalRunner& ModalRunner() { return *modalRunner_; }
  void SetModalRunner(std::unique_ptr<TModalRunner> runner) { modalRunner_ = std::move(runner); }
  // Boxes of the program: through the modal runner, over the main form, with
  // the title as caption.
  TDialogContext Dialogs() { return {*modalRunner_, MainForm(), title_}; }

 private:
  struct OwnedForm {
    std::unique_ptr<TForm> form;
    std::function<void()> forgetReference;
  };

  void Adopt(std::unique_ptr<TForm> form, std::function<void()> forgetReference);

  QApplication toolkit_;
  QString title_;
  std::unique_ptr<TModalRunner> modalRunner_;
  std::vector<OwnedForm> forms_;  // after toolkit_: the forms go first
};

extern TApplication* Application;

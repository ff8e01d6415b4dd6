#include "TApplication.h"

#include <QSettings>

#include "FailureReport.h"
#include "HandlerBarrier.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : toolkit_(argc, argv), modalRunner_(std::make_unique<TExecRunner>()) {
  // Lets desktops match the window to gyrel.desktop and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("gyrel"));
  // The program keeps no settings, but Qt's file dialog reads and writes its
  // own state (folders, history, column widths) in the user's configuration
  // every time it is used, and nothing turns that off. Pointed at a place
  // where no file can be made, those settings read as empty and are never
  // written.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
  SetFailureReport([this](const std::exception& failure) { ShowException(failure); });
  Application = this;
}

TApplication::~TApplication() {
  while (!forms_.empty()) {
    forms_.back().forgetReference();
    forms_.pop_back();
  }
  SetFailureReport({});
  Application = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> forgetReference) {
  TForm* created = form.get();
  forms_.push_back({std::move(form), std::move(forgetReference)});
  created->DoCreate();
}

int TApplication::Run() {
  if (TForm* main = MainForm()) main->Show();
  return toolkit_.exec();
}

void TApplication::ShowException(const std::exception& failure) {
  ShowFailureBox(Dialogs(), ReportText(QString::fromUtf8(failure.what())));
}

// Gyrel: draws the attractor of Martin's hopalong map as a density picture.

#include <iostream>

#include "DisplayCheck.h"
#include "SignalCleanup.h"
#include "TApplication.h"
#include "Unit1.h"
#include "WindowCommandLine.h"

int main(int argc, char* argv[]) {
  // The help and the version need no window, nor a display.
  switch (RequestOf(argc, argv)) {
    case WindowRequest::Help:
      std::cout << WindowUsage();
      return 0;
    case WindowRequest::Version:
      std::cout << WindowVersionText() << '\n';
      return 0;
    case WindowRequest::Window:
      break;
  }
  // Without a display the toolkit would abort with a page of its own; one
  // line says what is wrong and where to turn.
  if (const std::optional<std::string> missing = MissingDisplay(argc, argv)) {
    std::cerr << "gyrel: no display found (" << *missing << "); gyrel-render draws without one\n";
    return 1;
  }
  gyrel::InstallSignalCleanup();  // a save cut short by a signal leaves no temporary file
  gyrel::FailWritesPastTheSizeLimit();  // past `ulimit -f` a save fails with a message, the drawing kept
  TApplication application(argc, argv);
  Application->SetTitle(QStringLiteral("Gyrel (https://gyrel.example.org)"));
  Application->CreateForm(Form1);
  return Application->Run();
}

// Gyrel: draws the attractor of Martin's hopalong map as a density picture.

#include "SignalCleanup.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  gyrel::InstallSignalCleanup();  // a save cut short by a signal leaves no temporary file
  TApplication application(argc, argv);
  Application->SetTitle(QStringLiteral("Gyrel (https://gyrel.example.org)"));
  Application->CreateForm(Form1);
  return Application->Run();
}

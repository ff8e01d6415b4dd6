// Gyrel: draws the attractor of Martin's hopalong map as a density picture.

#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  Application->SetTitle(QStringLiteral("Gyrel (https://gyrel.example.org)"));
  Application->CreateForm(Form1);
  return Application->Run();
}

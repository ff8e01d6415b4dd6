// Times the window's Redraw as a user clicks it: the default attractor at
// n = 100000 on the 640 x 480 picture, on Qt's offscreen platform, from the
// click to the picture ready for its one repaint. Prints the median and
// the fastest of the runs.
//
//   gyrel-redraw-benchmark [RUNS]

#include <QApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application(argc, argv);
  Application->CreateForm(Form1);
  Form1->Show();
  Form1->ScrollBar1->SetPosition(100000);
  std::vector<double> milliseconds;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    Form1->Button1->click();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    QApplication::processEvents();  // the repaint, outside the figure
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf("Redraw, n = 100000, %dx%d: median %.2f ms, fastest %.2f ms of %d\n", Form1->Image1->Width(),
              Form1->Image1->Height(), milliseconds[milliseconds.size() / 2], milliseconds.front(), runs);
  return 0;
}

#pragma once
// The window's picture of the engine's visit counts: each count's colour in
// the legacy tone, written into the bitmap's rows, and the change reported
// once for the whole picture.

#include "TCanvas.h"
#include "VisitCounts.h"

// Paints every pixel of the counts' size, visited or not: on the black
// picture Redraw starts from, what the visits one by one would leave.
void PaintVisits(const gyrel::VisitCounts& visits, TCanvas& canvas);

// Runs `render`, which counts into `visits`, and paints what it counted
// however it ends: a render cut short by a failure shows the visits made
// before the failure, and the failure passes on.
template <class Render>
void PaintRendered(const gyrel::VisitCounts& visits, TCanvas& canvas, const Render& render) {
  try {
    render();
  } catch (...) {
    PaintVisits(visits, canvas);
    throw;
  }
  PaintVisits(visits, canvas);
}

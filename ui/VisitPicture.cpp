/*
 * Colours the counts a row at a time: first from the low words alone, then again for the pixels
 * with a carry, whose low word is not the whole count.
 */
#include "VisitPicture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "LegacyTone.h"

void PaintVisits(const gyrel::VisitCounts& visits, TCanvas& canvas) {
  const auto width = static_cast<std::size_t>(visits.width);
  std::vector<gyrel::Colour> row(width);
  for (int y = 0; y < visits.height; ++y) {
    // The carries must be sorted by pixel for the search below. At width 640, row 2 starts at
    // 1280, so a carry at pixel 1290 recolours row[10].
    const std::size_t first = static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) row[x] = gyrel::LegacyColour(visits.low[first + x]);
    // A carry means a count past 2^32 - 1, white as every count past 16777.
    for (auto carry = std::lower_bound(visits.carries.begin(), visits.carries.end(), first,
                                       [](const gyrel::VisitCarry& c, std::size_t at) { return c.pixel < at; });
         carry != visits.carries.end() && carry->pixel < first + width; ++carry)
      row[carry->pixel - first] = gyrel::LegacyColour(visits.Count(carry->pixel));
    canvas.SetRow(y, row);
  }
  canvas.Changed();
}

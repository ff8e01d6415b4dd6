/*
 * Converts the counts to colours one row at a time through a single reused buffer, and notifies
 * the canvas after the last row.
 */
#include "VisitPicture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LegacyTone.h"

void PaintVisits(const gyrel::VisitCounts& visits, TCanvas& canvas) {
  const auto width = static_cast<std::size_t>(visits.width);
  std::vector<gyrel::Colour> row(width);
  for (int y = 0; y < visits.height; ++y) {
    const std::size_t first = static_cast<std::size_t>(y) * width;
    auto colour = row.begin();
    // The iterator is unchecked, so a range may yield at most `width` counts.
    visits.ForEachCount(first, first + width, [&](std::uint64_t count) { *colour++ = gyrel::LegacyColour(count); });
    canvas.SetRow(y, row);
  }
  canvas.Changed();
}

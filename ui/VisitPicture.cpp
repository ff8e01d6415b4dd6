#include "VisitPicture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "LegacyTone.h"

void PaintVisits(const gyrel::VisitCounts& visits, TCanvas& canvas) {
  const auto width = static_cast<std::size_t>(visits.width);
  std::vector<gyrel::Colour> row(width);
  for (int y = 0; y < visits.height; ++y) {
    const auto counts = visits.counts.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
    std::transform(counts, counts + static_cast<std::ptrdiff_t>(width), row.begin(),
                   [](std::uint16_t count) { return gyrel::LegacyColour(count); });
    canvas.SetRow(y, row);
  }
  canvas.Changed();
}

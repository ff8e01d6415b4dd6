/*
 * Joins a finished render's ranges and grouped counts into one line, adding the counted window
 * only where its source is not the orbit. Stats without a recipe, bounds or totals give an empty
 * string.
 */
#include "StatsLine.h"

#include <charconv>

namespace gyrel {
namespace {

std::string Short(Real6Value value) {
  char buffer[32];
  // to_chars ends its text with no zero byte, so the string is cut at written.ptr; six digits with
  // sign and exponent fit the buffer.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, DoubleOf(value.Bytes()),
                                     std::chars_format::general, 6);
  return std::string(buffer, written.ptr);
}

std::string Ranges(const OrbitBounds& window) {
  return "x " + Short(window.xmin) + ".." + Short(window.xmax) + ", y " + Short(window.ymin) + ".." +
         Short(window.ymax);
}

// 1,234,567: digits in threes, as the counts are read aloud.
std::string Grouped(std::uint64_t count) {
  std::string digits = std::to_string(count), grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits left, this one included: 1234567 gets commas at i = 1 (6 left) and i = 4
    // (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string StatsLine(const RenderStats& stats) {
  if (!stats.recipe || !stats.bounds || !stats.totals) return {};
  const CountTotals& totals = *stats.totals;
  std::string line = "orbit " + Ranges(*stats.bounds);
  const WindowSource source = SourceOf(stats.recipe->counts);
  if (source != WindowSource::Orbit) {
    line += std::string(source == WindowSource::View ? "; view " : "; crop ") + Ranges(*CountedWindow(stats));
  }
  return line + "; " + Grouped(totals.visitedPixels) + " of " + Grouped(totals.pixels) + " pixels visited, at most " +
         Grouped(totals.largest) + (totals.largest == 1 ? " visit; " : " visits; ") + Grouped(VisitsOutside(stats)) +
         " of " + Grouped(static_cast<std::uint64_t>(stats.recipe->counts.n)) + " visits outside the picture";
}

}  // namespace gyrel

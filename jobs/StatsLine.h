#pragma once
// What a render found, in one line for a terminal.

#include <string>

#include "RenderStats.h"

namespace gyrel {

// "orbit x -18.8388..20.6314, y -19.1314..20.3388; 35,934 of 307,200
// pixels visited, at most 8 visits; 2 of 50,000 visits outside the
// picture", with the window counted after the orbit where it is a view or
// a crop; the numbers in six significant digits, the counts in full. For
// a finished render: empty where the stats have no bounds or totals.
std::string StatsLine(const RenderStats& stats);

}  // namespace gyrel

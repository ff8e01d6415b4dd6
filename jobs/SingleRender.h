#pragma once
// One render into its files: the counts, made or taken up, then the state,
// the counts file and the picture.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "Progress.h"
#include "Recipe.h"
#include "RenderFiles.h"
#include "RenderStateRecord.h"

namespace gyrel {

struct RenderJob {
  Recipe recipe;
  RenderFiles files;
  std::optional<KeptState> start;  // what it goes on from; none for a new render
  std::string startPath;           // the state file `start` was read from
  bool stateFileFinished = false;  // the state file holds a finished render now
  int threads = 1;
  // A line on `err` at the end of a finished render saying what it found
  // (StatsLine): for a terminal.
  bool statsLine = false;
  // Says on `err` how a render taken up goes on (from which step, or only
  // coloured again): worth a line where a user watches, not in a log.
  bool saysHowItGoesOn = false;
};

// Renders the job: 0 when every file is written, 1 with a one-line message
// on `err` (after `endProgress`, which ends a progress line) when the
// render fails or a file cannot be written; nothing is written then but
// the stats file, which says so. With a state file, a signal during the
// first pass keeps the state reached, says so on `err` (a log needs that
// line too: the program then ends by the signal, without a word of its
// own) and then takes its course.
int RunRender(RenderJob job, const ReportProgress& report, const std::function<void()>& endProgress,
              std::ostream& err);

// For a render that failed before it had a recipe (a parameter beyond six
// bytes), with `message` already said: the stats file says it too, where
// one is named (a line on `err` where it cannot be written).
void SaveStatsOfFailure(const std::string& statsPath, const std::string& message, std::ostream& err);

}  // namespace gyrel

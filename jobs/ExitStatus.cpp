/*
 * Builds the table of exit statuses and their meanings: the fixed ones main returns, then one for
 * each signal in EndingSignals(), as 128 plus its number. The signals are sorted, so the table
 * rises throughout, and the lowest carries the full explanation to which the others refer. A
 * signal added to EndingSignals() gets its entry here without further change.
 */
#include "ExitStatus.h"

#include <algorithm>
#include <csignal>

#include "SignalCleanup.h"

namespace gyrel {
namespace {

std::string SignalName(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT (Ctrl-C)";
    case SIGTERM: return "SIGTERM";
    // Keeps the table complete for a signal with no case above: number 3 would read "signal 3".
    default: return "signal " + std::to_string(signal);
  }
}

}  // namespace

std::vector<ExitStatusMeaning> ExitStatuses() {
  // These texts describe what other code does, such as RunSweep and RunCommonScale, so a change to
  // when those return 1 or 2 has to be carried over here by hand. The entries stand in increasing
  // order, and the signals' statuses, all above 128, can simply be appended.
  std::vector<ExitStatusMeaning> statuses = {
      {kExitDone,
       "Done: the picture is written, with the --counts and --state files asked for; with --sweep every frame of "
       "the range and the manifest; with --common-scale every frame and the manifest. --help and --version end "
       "with 0 too."},
      {kExitFailed,
       "The render or a save failed, and a line on standard error says why: an orbit that cannot be drawn (that "
       "of -a 0 never leaves the origin, so there is nothing to scale to the picture; one that leaves the "
       "six-byte range is told by the step at which it left), a file that cannot be "
       "created or written (a missing folder, a full disk, a file past ulimit -f), or, with --sweep, a frame's "
       "--state file that is no state of the frame's render. The file that failed keeps its old content and no "
       "picture of the failed render is written; the files saved before the picture (the state, then the counts) "
       "stay, and so do the frames of a sweep that were done."},
      {kExitBadCommandLine,
       "The command line is wrong, and a line on standard error says why; nothing is written. An unknown option, "
       "a value out of its range (a parameter no six-byte real holds, -a 1e300, among them), options that do not go "
       "together (--palette beside --tone legacy, --depth 16 "
       "beside a .bmp file), a --from file that cannot be read or is no PNG or state file of gyrel-render, an "
       "existing --state file that is not a state of this render, or, with --common-scale, a state that is "
       "missing, damaged or unfinished or does not go with the others."},
  };
  // The signals in the order of their statuses, the first described in
  // full and the others by it.
  std::vector<int> signals(EndingSignals().begin(), EndingSignals().end());
  // Sorted in a copy, since the order EndingSignals() gives need not be that of the numbers. On
  // Linux SIGHUP, SIGINT and SIGTERM are 1, 2 and 15, which gives 129, 130 and 143.
  std::sort(signals.begin(), signals.end());
  // Needs at least one ending signal: front() of an empty vector is undefined.
  const int first = signals.front();
  for (const int signal : signals) {
    // Only the lowest signal gets the long text. With SIGHUP as the lowest, SIGTERM reads "Ended
    // by SIGTERM, as 129 by SIGHUP."
    statuses.push_back(
        {128 + signal,
         signal != first
             ? "Ended by " + SignalName(signal) + ", as " + std::to_string(128 + first) + " by " + SignalName(first) +
                   "."
             : "Ended by " + SignalName(signal) +
                   " (a shell shows 128 plus the number of the signal that ended a program): the render stops at "
                   "once and leaves no new picture, unless the signal comes while a file is being rewritten in "
                   "place, which is finished first; a half-written new file is removed. With --state, a signal "
                   "during the first pass keeps the steps done so far in the state file (in a sweep, those of "
                   "every frame in flight) and says so in a line on standard error before it takes its "
                   "course."});
  }
  return statuses;
}

}  // namespace gyrel

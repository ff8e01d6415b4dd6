#pragma once
// A sweep's frames coloured on one scale, from the states its shards left:
// each frame as it would be in one picture of all the frames' counts, so
// that an animation does not flicker as each frame is normalised alone.

#include <functional>
#include <iosfwd>

#include "RenderOptions.h"
#include "StateFile.h"

namespace gyrel {

// Reads the states 1 to --frames of the --common-scale pattern, tallies
// their counts (summed down to their pictures' size) together, then
// colours each on that tally into -o's pattern, several side by side on
// the cores `options.threads` gives, and writes the manifest of the whole
// sweep. `optionsOfState` gives a frame's options from its state's record.
// Nothing is written before every state has been read: 2 with a one-line
// message on `err` for a state that is missing, unreadable, unfinished, of
// another size or tone than the first frame's, or whose counts the options
// given beside would change; 1 where a file cannot be written; else 0.
int RunCommonScale(const RenderOptions& options,
                   const std::function<RenderOptions(const RenderRecord& record)>& optionsOfState, std::ostream& err);

}  // namespace gyrel

#pragma once
// A sweep's frames coloured on one scale, from the states its shards left:
// each frame as it would be in one picture of all the frames' counts, so
// that an animation does not flicker as each frame is normalised alone.

#include <functional>
#include <iosfwd>
#include <string>

#include "ImageFile.h"
#include "Recipe.h"
#include "RenderStateRecord.h"

namespace gyrel {

struct CommonScaleJob {
  std::string statePattern;  // the states of frames 1 to `frames`
  int frames = 1;
  std::string picturePattern;
  ImageFormat format = ImageFormat::Png;
  // A frame's recipe: its state's, with the command line's options winning.
  // Throws std::runtime_error whose what() is the one-line fault.
  RecipeOfRecord recipeOfState;
  RecipeOfRecord recipeOfRecord;  // the state's own
  int threads = 1;
};

// Why two of the job's files are one (a picture of one frame the state of
// another, through links or spellings, or the manifest); empty where none
// is.
std::string CommonScaleFilesClash(const CommonScaleJob& job);

// Checks that every state is there and that no two files are one (as
// CommonScaleFilesClash), then reads them one by one and
// tallies their counts (summed down to their pictures' size) together,
// then colours each on that tally into the picture pattern, several side
// by side on the job's threads, and writes the manifest of the whole
// sweep. Nothing is written before every state has been read, and no more
// than a frame's counts a thread is held: 2 with a one-line message on
// `err` for a state that is missing, unreadable, unfinished, of another
// size or tone than the first frame's, or whose counts the options given
// beside would change; 1 where a file cannot be written; else 0.
int RunCommonScale(const CommonScaleJob& job, std::ostream& err);

}  // namespace gyrel

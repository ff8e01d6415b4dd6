#pragma once
// A sweep: frames with one parameter of the map moving evenly from one
// value to another, each frame a render of its own.

#include <functional>
#include <iosfwd>
#include <string>

#include "ImageFile.h"
#include "Recipe.h"
#include "RenderStateRecord.h"
#include "SweepProgress.h"

namespace gyrel {

struct SweepJob {
  int first = 1, last = 1, frames = 1;  // frames first to last of 1 to frames
  std::string picturePattern;           // one %d or %0Nd: frame-%05d.png
  ImageFormat format = ImageFormat::Png;
  std::string statePattern;  // the frames' states; empty for none
  std::function<Recipe(int frame)> recipeOf;
  RecipeOfRecord recipeOfRecord;  // of a frame's state found there
  int threads = 1;
  // Told how far the frames have come, from the threads they run on, one
  // at a time; empty for no reports. `endReport` ends what `report` shows,
  // before a message.
  ReportSweep report = {};
  std::function<void()> endReport = [] {};
};

// Why two files of the frames are one (a picture of one frame the state
// of another, through links or spellings, or the manifest); empty where
// none is.
std::string FrameFilesClash(const SweepJob& job);

// Renders the frames, several side by side on the job's threads, with
// their states where it keeps them (a frame's state found there is taken
// up), then the manifest of those frames. 0 when every file is written; 1
// with a message on `err`, naming the lowest frame that failed (a frame's
// state file that is none of this frame's is not overwritten). A signal
// that ends the program while states are kept stops every frame's first
// pass where it is, keeps each frame's state, begins no other frame, says
// on `err` how many frames' states are kept, and then takes its course.
int RunSweep(const SweepJob& job, std::ostream& err);

// What a run of frames says of `fault`: the file it cannot create or write,
// else what went wrong in frame `frame` (0: in none).
std::string FailureMessage(const std::exception& fault, int frame);
// The name of the file `path` names, without its directory.
std::string BaseName(const std::string& path);

}  // namespace gyrel

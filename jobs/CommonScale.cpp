/*
 * Colours the frames of a sweep against one tally of all their counts, going over the kept states
 * twice. The first pass reads every state, holds it to frame 1 and merges its counts into the
 * tally, the only state its side-by-side pieces share. The second reads each state again, writes
 * its picture on the finished tally and fills its manifest line. Input that cannot be coloured is
 * thrown as BadState and ends with 2; other exceptions end with 1.
 */
#include "CommonScale.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExitStatus.h"
#include "FileReplace.h"
#include "FrameFiles.h"
#include "FramePattern.h"
#include "FrameSweep.h"
#include "PictureOfRecipe.h"
#include "QuotedFileName.h"
#include "RunPieces.h"
#include "SweepManifest.h"
#include "Tone.h"

namespace gyrel {
namespace {

// A state that cannot be coloured as it is: bad input, exit 2.
struct BadState : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Frame {
  Recipe recipe;
  VisitCounts counts;  // summed down to the picture's size
};

// Called in both passes, so a state's checks run each time it is read. Faults of reading, of the
// recipe and of unfinished or changed counts all leave as BadState, with the file named.
Frame ReadFrame(const CommonScaleJob& job, int number, ThreadBudget threads) {
  const std::string path = FrameFileName(job.statePattern, number);
  const std::string named = "--common-scale: " + QuotedFileName(path);
  KeptState kept;
  try {
    // recipeOfRecord gives the recipe the state was counted with, without the command line's
    // options; the check below needs it to compare against.
    kept = ReadKeptState(path, job.recipeOfRecord, threads);
  } catch (const FileReadError& failure) {
    throw BadState("--common-scale: cannot read " + QuotedFileName(path) + ": " + failure.what());
  } catch (const StateFileError& failure) {
    throw BadState(named + ": " + failure.what());
  }
  if (!kept.state.record.countsComplete) throw BadState(named + ": its render has not finished; go on with it first");
  Frame frame;
  try {
    frame.recipe = job.recipeOfState(kept.state.record);
  } catch (const std::runtime_error& failure) {
    throw BadState(named + ": " + failure.what());
  }
  // Only colours may differ from the counts the state keeps.
  const CountsRecipe& counts = frame.recipe.counts;
  // Two comparisons: the recipe with the options applied against the state's own, then the size of
  // the counts really held. Both must come before the move and SumDown, which leave nothing of the
  // original size to compare.
  if (!(counts == kept.recipe.counts) || kept.state.counts.width != counts.width ||
      kept.state.counts.height != counts.height) {
    throw BadState(named + ": the options given beside --common-scale would change its counts; give only colours");
  }
  frame.counts = std::move(kept.state.counts);
  SumDown(frame.recipe.colours, frame.counts);
  return frame;
}

// Why frame `number` cannot share a scale with the first; empty where it can.
std::string Unlike(const CommonScaleJob& job, const Frame& first, const Frame& frame, int number) {
  // Sizes are compared after SumDown, so it is the pictures that must agree in size, not the
  // counts as kept. Of the colours only tone and shape are held to frame 1; other differences
  // pass.
  const std::string named = "--common-scale: " + QuotedFileName(FrameFileName(job.statePattern, number));
  const std::string firstName = QuotedFileName(FrameFileName(job.statePattern, 1));
  if (frame.counts.width != first.counts.width || frame.counts.height != first.counts.height) {
    return named + " is " + std::to_string(frame.counts.width) + "x" + std::to_string(frame.counts.height) +
           ", frame 1 " + firstName + " " + std::to_string(first.counts.width) + "x" +
           std::to_string(first.counts.height) + ": the frames of one scale have one size";
  }
  const ColourRecipe &mine = frame.recipe.colours, &theirs = first.recipe.colours;
  if (mine.tone != theirs.tone || !(mine.shape == theirs.shape)) {
    return named + " has another tone, gamma or clip than frame 1 " + firstName +
           ": give --tone, --gamma and --clip for every frame";
  }
  return {};
}

// Every frame's state is there, looked at one by one before any is read.
void CheckEveryStateIsThere(const CommonScaleJob& job) {
  // Finds a gap in the numbering at once, rather than after many states have been read and
  // tallied. stat only shows that the path can be reached; what the file holds is left to
  // ReadFrame.
  for (int number = 1; number <= job.frames; ++number) {
    const std::string path = FrameFileName(job.statePattern, number);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
      throw BadState("--common-scale: cannot read " + QuotedFileName(path) + ": " + std::strerror(errno));
    }
  }
}

}  // namespace

// States and pictures alternate, with the manifest last: for 3 frames, index 4 is the state of
// frame 3, 5 its picture and 6 the manifest. The false marks a state as only read, so two states
// that are one file are no clash.
std::string CommonScaleFilesClash(const CommonScaleJob& job) {
  const std::size_t frames = static_cast<std::size_t>(job.frames);
  return FirstClash(2 * frames + 1, [&](std::size_t i) -> NamedFile {
    if (i == 2 * frames) return {"the manifest", ManifestName(job.picturePattern, 1, job.frames, job.frames)};
    const int frame = 1 + static_cast<int>(i / 2);
    if (i % 2 == 0) return {"--common-scale", FrameFileName(job.statePattern, frame), false};
    return {"-o", FrameFileName(job.picturePattern, frame)};
  });
}

int RunCommonScale(const CommonScaleJob& job, std::ostream& err) {
  std::mutex tallyGuard;
  CountTally tally;
  // Frames side by side, each read, tallied and coloured on its share.
  const ThreadBudget budget(job.threads);
  // Never more pieces than frames, so that with few frames each one gets a larger share of the
  // threads.
  const int sideBySide = std::min(job.frames, budget.Threads());
  const ThreadBudget eachFrame = budget.Share(sideBySide);
  try {
    CheckEveryStateIsThere(job);
    if (const std::string clash = CommonScaleFilesClash(job); !clash.empty()) {
      throw BadState(clash + " (see gyrel-render --help)");
    }
    // Tried on the first picture only, as the frames share a folder: one that cannot take them
    // ends the run before any state is read.
    CheckReplaceable(FrameFileName(job.picturePattern, 1));
    // Frame 1 first: every other is held to it as it is read, so that
    // nothing of a frame is kept once it is tallied.
    const Frame first = ReadFrame(job, 1, budget);
    tally.Add(CountTally(first.counts, budget));
    // Piece 0 is frame 2, as frame 1 is already in the tally; a job of one frame has no pieces
    // here.
    RunPieces(job.frames - 1, ThreadBudget(sideBySide), [&](int piece) {
      const int number = piece + 2;
      const Frame frame = ReadFrame(job, number, eachFrame);
      if (const std::string fault = Unlike(job, first, frame, number); !fault.empty()) throw BadState(fault);
      // Tallied outside the lock, so that pieces wait for one another only while merging.
      const CountTally own(frame.counts, eachFrame);
      const std::lock_guard lock(tallyGuard);
      tally.Add(own);
    });
    std::vector<ManifestLine> lines(static_cast<std::size_t>(job.frames));
    // The tally must be complete before any picture is made, hence a second loop and not one loop
    // doing both. The pieces no longer change it and take no lock.
    RunPieces(job.frames, ThreadBudget(sideBySide), [&](int piece) {
      const int number = piece + 1;
      const Frame frame = ReadFrame(job, number, eachFrame);
      const std::string picture = FrameFileName(job.picturePattern, number);
      WriteFileReplacing(picture, PictureFileOnScale(frame.recipe, job.format, frame.counts, tally, eachFrame));
      const auto& [a, b, c] = frame.recipe.typedParams;
      // Each piece fills only its own slot, so the lines need no lock and stand in frame order
      // whichever piece ends first. Max is taken of the counts summed down to the picture's size.
      lines[static_cast<std::size_t>(number - 1)] = {BaseName(picture), a, b, c, frame.counts.Max()};
    });
    WriteManifest(ManifestName(job.picturePattern, 1, job.frames, job.frames), lines);
  } catch (const BadState& fault) {
    err << "gyrel-render: " << fault.what() << '\n';
    return kExitBadCommandLine;
  } catch (const std::exception& fault) {
    err << "gyrel-render: " << FailureMessage(fault, 0) << '\n';
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace gyrel

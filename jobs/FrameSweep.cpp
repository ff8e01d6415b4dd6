#include "FrameSweep.h"

#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "CountingWithState.h"
#include "ExitStatus.h"
#include "FrameFiles.h"
#include "FileReplace.h"
#include "FramePattern.h"
#include "PictureOfRecipe.h"
#include "QuotedFileName.h"
#include "RenderMessages.h"
#include "RunPieces.h"
#include "SignalCleanup.h"
#include "SweepManifest.h"

namespace gyrel {
namespace {

// A frame's failure, worded with its number.
struct FrameFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a frame's --state file holds, to be taken up; none where the file
// does not exist. A file that is no state, or one of another render, is
// not overwritten.
std::optional<KeptState> FrameStateToTakeUp(const SweepJob& job, const std::string& path, const Recipe& recipe,
                                            ThreadBudget threads) {
  try {
    return StateToTakeUp(path, job.recipeOfRecord, recipe.counts, threads);
  } catch (const FileReadError& failure) {
    throw std::runtime_error("--state: cannot read " + QuotedFileName(path) + ": " + failure.what());
  } catch (const StateFileError& failure) {
    throw std::runtime_error("--state: " + QuotedFileName(path) + ": " + failure.what());
  } catch (const StateMismatch& mismatch) {
    throw std::runtime_error("--state: " + QuotedFileName(path) + ": " + mismatch.what() + "; give another pattern");
  }
}

}  // namespace

std::string FailureMessage(const std::exception& fault, int frame) {
  if (const auto* create = dynamic_cast<const FileCreateError*>(&fault)) {
    return "cannot create " + QuotedFileName(create->Path()) + ": " + create->Reason();
  }
  if (const auto* write = dynamic_cast<const FileWriteError*>(&fault)) {
    return "cannot write " + QuotedFileName(write->Path()) + ": " + write->Reason();
  }
  const std::string text = FailureText(fault);
  return frame == 0 ? text : "frame " + std::to_string(frame) + ": " + text;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string FrameFilesClash(const SweepJob& job) {
  // Each frame's picture, then its state, then the manifest: a picture and
  // a state of frame 10 spelt 'f-%d.png' and 'f-%02d.png' are one.
  const std::size_t frames = static_cast<std::size_t>(job.last - job.first + 1);
  const std::size_t each = job.statePattern.empty() ? 1 : 2;
  return FirstClash(frames * each + 1, [&](std::size_t i) -> NamedFile {
    if (i == frames * each) return {"the manifest", ManifestName(job.picturePattern, job.first, job.last, job.frames)};
    const int frame = job.first + static_cast<int>(i / each);
    if (i % each == 0) return {"-o", FrameFileName(job.picturePattern, frame)};
    return {"--state", FrameFileName(job.statePattern, frame)};
  });
}

int RunSweep(const SweepJob& job, std::ostream& err) {
  const int count = job.last - job.first + 1;
  // Each frame is an orbit of its own: frames side by side, one core each,
  // keep every core busy without the plot's merging of counts; fewer frames
  // than cores share the rest.
  const ThreadBudget budget(job.threads);
  const int sideBySide = std::min(count, budget.Threads());
  const ThreadBudget eachFrame = budget.Share(sideBySide);
  const bool keepsStates = !job.statePattern.empty();
  // Kept states are what a stopped sweep goes on from: every frame in
  // flight keeps its own before the signal takes its course.
  std::optional<SignalsDeferred> deferred;
  if (keepsStates) deferred.emplace();
  const std::atomic<bool>* stop = keepsStates ? &EndingSignalWaiting() : nullptr;
  std::vector<ManifestLine> lines(static_cast<std::size_t>(count));
  std::atomic<int> done = 0, stopped = 0;
  std::optional<SweepTally> tally;
  try {
    // The frames share one folder: one that cannot take them is found
    // before any orbit is followed.
    CheckReplaceable(FrameFileName(job.picturePattern, job.first));
    if (keepsStates) CheckReplaceable(FrameFileName(job.statePattern, job.first));
    // Every frame has the n of the first: the sweep moves a, b or c alone.
    if (job.report) {
      const std::int64_t n = job.recipeOf(job.first).counts.n;
      tally.emplace(job.report, count, 2 * (n / kProgressEvery * kProgressEvery));
    }
    SweepTally* const tallied = tally ? &*tally : nullptr;
    RunPieces(count, ThreadBudget(sideBySide), [&](int piece) {
          // Once a signal waits, no other frame is begun.
          if (stop && *stop) return;
          const int frame = job.first + piece;
          try {
          SweepTally::Flight flight(tallied);
          const Recipe recipe = job.recipeOf(frame);
          CountsJob counts;
          counts.recipe = recipe;
          counts.threads = eachFrame.Threads();
          VisitCounts visits;
          if (keepsStates) {
            counts.statePath = FrameFileName(job.statePattern, frame);
            counts.start = FrameStateToTakeUp(job, counts.statePath, recipe, eachFrame);
            counts.stateFileFinished = counts.start && counts.start->state.record.countsComplete;
          }
          if (!CountFrom(std::move(counts), visits, flight.Reports(), SignalStops::WhileCallerDefers)) {
            ++stopped;
            return;
          }
          const std::string picture = FrameFileName(job.picturePattern, frame);
          WriteFileReplacing(picture, PictureFile(recipe, job.format, visits, eachFrame));
          const auto& [a, b, c] = recipe.typedParams;
          // summed down to the picture's size by PictureFile
          lines[static_cast<std::size_t>(frame - job.first)] = ManifestLine{BaseName(picture), a, b, c, visits.Max()};
          flight.Finish();
          ++done;
          } catch (const std::exception& fault) {
            throw FrameFailure(FailureMessage(fault, frame));
          }
        });
    if (stop && *stop) {
      // Said in a log too: the program then ends by the signal, as the
      // deferral ends, without a word of its own.
      job.endReport();
      err << "gyrel-render: " << SweepStopText(done, count, done + stopped, job.statePattern) << std::endl;
      return kExitFailed;
    }
    WriteManifest(ManifestName(job.picturePattern, job.first, job.last, job.frames), lines);
    job.endReport();
    return kExitDone;
  } catch (const FrameFailure& fault) {
    // The lowest frame that failed: the same message every run.
    job.endReport();
    err << "gyrel-render: " << fault.what() << '\n';
  } catch (const std::exception& fault) {
    job.endReport();
    err << "gyrel-render: " << FailureMessage(fault, 0) << '\n';
  }
  return kExitFailed;
}

}  // namespace gyrel

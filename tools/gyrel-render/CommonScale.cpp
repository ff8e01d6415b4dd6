/*
 * Colours a series of finished render states on one shared tone scale, in two passes over the
 * state files. The first pass reads and checks each frame and merges its counts into a common
 * tally; then every frame is compared with frame 1, and the second pass reads the states again and
 * writes each picture from that tally. Counts are dropped between the passes, so memory holds
 * about as many frames as there are threads, not the whole series. No picture is written before
 * all frames have passed the first pass and the comparison.
 */
#include "CommonScale.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BoundedFileReader.h"
#include "CountingWithState.h"
#include "FileReplace.h"
#include "FrameSweep.h"
#include "PictureOfOptions.h"
#include "QuotedFileName.h"
#include "RenderStateRecord.h"
#include "SweepManifest.h"
#include "Tone.h"

namespace gyrel {
namespace {

// A state that cannot be coloured as it is: bad input, exit 2.
struct BadState : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Frame {
  RenderOptions options;
  VisitCounts counts;  // summed down to the picture's size
};

// Runs once per frame in each pass, so the second read repeats all these checks.
Frame ReadFrame(const RenderOptions& commandLine,
                const std::function<RenderOptions(const RenderRecord&)>& optionsOfState, int number) {
  const std::string path = FrameFileName(commandLine.commonScaleStates, number);
  const std::string named = "--common-scale: " + QuotedFileName(path);
  RenderState state;
  try {
    state = ReadStateFile(path);
  } catch (const FileReadError& failure) {
    throw BadState("--common-scale: cannot read " + QuotedFileName(path) + ": " + failure.what());
  } catch (const StateFileError& failure) {
    throw BadState(named + ": " + failure.what());
  }
  if (!state.record.countsComplete) throw BadState(named + ": its render has not finished; go on with it first");
  Frame frame;
  // A failure to make the options comes from this frame's state, so it becomes a BadState and ends
  // in exit 2 rather than 1.
  try {
    frame.options = optionsOfState(state.record);
  } catch (const std::runtime_error& failure) {
    throw BadState(named + ": " + failure.what());
  }
  RenderOptions& options = frame.options;
  const int k = options.supersample;
  // The counts are stored before summing down: a picture 640 wide with supersample 3 needs counts
  // 1920 wide. This has to be tested before SumDown changes their size.
  if (!MismatchOf(state.record, options).empty() || state.record.n != options.iterations ||
      state.counts.width != k * options.width || state.counts.height != k * options.height ||
      !SameWindow(state.record, options)) {
    throw BadState(named + ": the options given beside --common-scale would change its counts; give only colours");
  }
  options.output = FrameFileName(commandLine.output, number);
  frame.counts = std::move(state.counts);
  SumDown(options, frame.counts);
  return frame;
}

// Calls `work` for frames 1 to `frames`, several side by side; once one
// fails no other is begun. The failure of the lowest frame that failed is
// passed on, so that the message does not depend on the threads' timing.
void SideBySide(int frames, int threads, const std::function<void(int)>& work) {
  // One slot per frame lets the workers store failures without a lock; the slots are read only
  // after the joins.
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(frames));
  std::atomic<int> next{1};
  std::atomic<bool> failed{false};
  const auto worker = [&] {
    for (int frame = next++; frame <= frames && !failed; frame = next++) {
      try {
        work(frame);
      } catch (...) {
        failures[static_cast<std::size_t>(frame - 1)] = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> workers;
  // The calling thread is a worker too, so counting starts at 1: 3 frames and 8 threads start two
  // more threads, and a thread count of 0 starts none.
  for (int i = 1; i < std::min(frames, std::max(1, threads)); ++i) workers.emplace_back(worker);
  worker();
  for (std::thread& thread : workers) thread.join();
  for (const std::exception_ptr& failure : failures) {
    // Rethrowing keeps the exception's type, which the caller needs to tell a BadState from other
    // failures.
    if (failure) std::rethrow_exception(failure);
  }
}

// Why frame `frame` cannot share a scale with the first; empty where it can.
std::string Unlike(const RenderOptions& first, const RenderOptions& frame, const std::string& path) {
  const std::string named = "--common-scale: " + QuotedFileName(path);
  const std::string firstName = QuotedFileName(FrameFileName(first.commonScaleStates, 1));
  if (frame.width != first.width || frame.height != first.height) {
    return named + " is " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + ", frame 1 " +
           firstName + " " + std::to_string(first.width) + "x" + std::to_string(first.height) +
           ": the frames of one scale have one size";
  }
  if (frame.tone != first.tone || !(frame.shape == first.shape)) {
    return named + " has another tone, gamma or clip than frame 1 " + firstName +
           ": give --tone, --gamma and --clip for every frame";
  }
  return {};
}

}  // namespace

int RunCommonScale(const RenderOptions& options,
                   const std::function<RenderOptions(const RenderRecord& record)>& optionsOfState, std::ostream& err) {
  const int frames = options.sweep.frames;
  // Sized beforehand so that each thread fills its own frame's element; only the tally needs the
  // mutex.
  std::vector<ManifestLine> lines(static_cast<std::size_t>(frames));
  std::vector<RenderOptions> frameOptions(static_cast<std::size_t>(frames));
  std::mutex tallyGuard;
  CountTally tally;
  try {
    SideBySide(frames, options.threads, [&](int number) {
      Frame frame = ReadFrame(options, optionsOfState, number);
      // Tallied outside the lock, so threads wait for each other only while merging.
      const CountTally own(frame.counts);
      // Copies what the manifest needs before the options are moved away below. The maximum is
      // this frame's own, not the series'.
      lines[static_cast<std::size_t>(number - 1)] = {BaseName(frame.options.output), frame.options.aText,
                                                     frame.options.bText, frame.options.cText, own.Max()};
      frameOptions[static_cast<std::size_t>(number - 1)] = std::move(frame.options);
      const std::lock_guard lock(tallyGuard);
      tally.Add(own);
    });
    for (int number = 2; number <= frames; ++number) {
      const std::string fault = Unlike(frameOptions[0], frameOptions[static_cast<std::size_t>(number - 1)],
                                       FrameFileName(options.commonScaleStates, number));
      if (!fault.empty()) throw BadState(fault);
    }
    // The tally is complete and only read from here on, so this pass takes no lock.
    SideBySide(frames, options.threads, [&](int number) {
      const Frame frame = ReadFrame(options, optionsOfState, number);
      WriteFileReplacing(frame.options.output, PictureFileOnScale(frame.options, frame.counts, tally));
    });
    // Comes last, so a failed picture leaves the manifest unwritten.
    WriteManifest(ManifestName(options.output, 1, frames, frames), lines);
  } catch (const BadState& fault) {
    err << "gyrel-render: " << fault.what() << '\n';
    return 2;
  } catch (const std::exception& fault) {
    err << "gyrel-render: " << FailureMessage(fault, 0) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace gyrel

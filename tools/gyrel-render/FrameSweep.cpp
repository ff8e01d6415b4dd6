/*
 * Turns a sweep or frame-range text and a file-name pattern into checked values, then renders the
 * sweep's frames on a pool of threads. The workers draw frame numbers from one shared counter; for
 * each they make a copy of the options with its own parameter value and file names, render it and
 * note its manifest line in a slot of its own. The first failure noted stops the drawing of
 * further frames, and the manifest is written only once all workers have joined without one.
 * Patterns must have passed CheckFramePattern before the functions that build or split names get
 * them.
 */
#include "FrameSweep.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <exception>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Colouring.h"
#include "CountingWithState.h"
#include "EvenSteps.h"
#include "FileReplace.h"
#include "ImageFile.h"
#include "NumberText.h"
#include "PictureOfOptions.h"
#include "PictureOptions.h"
#include "PngFile.h"
#include "QuotedFileName.h"
#include "Real6Text.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "RenderStateRecord.h"
#include "SampleReduction.h"
#include "StateFile.h"
#include "SweepManifest.h"
#include "ViewOption.h"

namespace gyrel {
namespace {

// Signs, blanks and empty text are refused, since every character must be a digit.
std::optional<int> WholeNumber(std::string_view text) {
  // At most nine digits: 999999999 still fits a 32-bit int, so the conversion below cannot
  // overflow and its result needs no check.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; }))
    return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Where the pattern's one conversion starts and ends; nullopt for none or
// for a % that is not one.
struct Conversion {
  // A half-open range, `end` being one past the 'd': "f%04d.png" gives at 1, end 5, width 4 and
  // zeros true.
  std::size_t at, end;
  int width;
  bool zeros;
};

std::optional<Conversion> ConversionOf(const std::string& pattern) {
  std::optional<Conversion> found;
  for (std::size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at + 1)) {
    // A second % of any kind refuses the pattern, so a literal "%%" cannot be written either.
    if (found) return std::nullopt;
    std::size_t end = at + 1;
    const bool zeros = end < pattern.size() && pattern[end] == '0';
    if (zeros) ++end;
    const std::size_t digits = end;
    while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) != 0) ++end;
    // "%0d" has a zero but no width to fill, and is refused.
    if (zeros && end == digits) return std::nullopt;
    // The width has two digits at most, so a number is never padded beyond 99 characters.
    if (end - digits > 2 || end >= pattern.size() || pattern[end] != 'd') return std::nullopt;
    const int width = end == digits ? 0 : *WholeNumber(std::string_view(pattern).substr(digits, end - digits));
    found = Conversion{at, end + 1, width, zeros};
  }
  return found;
}

// A state the frame's --state file holds, to be taken up; none where the
// file does not exist. A file that is no state, or one of another render,
// is not overwritten.
std::optional<RenderState> FrameStateToTakeUp(const RenderOptions& frame) {
  const std::string& path = frame.statePath;
  struct stat status {};
  // Only a file that does not exist means a fresh start. Any other failure of stat goes on to the
  // read, so that a state which is there but cannot be reached is not taken for a missing one.
  if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return std::nullopt;
  RenderState state;
  try {
    state = ReadStateFile(path);
  } catch (const FileReadError& failure) {
    throw std::runtime_error("--state: cannot read " + QuotedFileName(path) + ": " + failure.what());
  } catch (const StateFileError& failure) {
    throw std::runtime_error("--state: " + QuotedFileName(path) + ": " + failure.what());
  }
  if (const std::string mismatch = MismatchOf(state.record, frame); !mismatch.empty()) {
    throw std::runtime_error("--state: " + QuotedFileName(path) + ": " + mismatch + "; give another pattern");
  }
  return state;
}

// A frame is rendered as a run of its own options renders it: the same
// view, the same supersampling; with a state file, kept as a single
// render keeps it. The largest count of its picture is given back.
std::uint64_t WriteFrame(const RenderOptions& frame) {
  const MapParams params{ToReal6(frame.a), ToReal6(frame.b), ToReal6(frame.c)};
  const RenderRequest request = RequestOf(frame, params);
  const ReportProgress quiet = [](const Progress&) {};
  VisitCounts visits;
  if (frame.statePath.empty()) {
    RenderAttractor(request, visits, quiet);
  } else {
    CountFrom(FrameStateToTakeUp(frame), frame, request, visits, quiet, false);
  }
  WriteFileReplacing(frame.output, PictureFile(frame, visits));
  return visits.Max();  // summed down to the picture's size by PictureFile
}

}  // namespace

// The two file errors carry their path, which already tells the frame, so they are matched first
// and get no frame number.
std::string FailureMessage(const std::exception& fault, int frame) {
  if (const auto* create = dynamic_cast<const FileCreateError*>(&fault)) {
    return "cannot create " + QuotedFileName(create->Path()) + ": " + create->Reason();
  }
  if (const auto* write = dynamic_cast<const FileWriteError*>(&fault)) {
    return "cannot write " + QuotedFileName(write->Path()) + ": " + write->Reason();
  }
  return frame == 0 ? fault.what() : "frame " + std::to_string(frame) + ": " + fault.what();
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::optional<SweepRequest> ParseSweep(const std::string& text) {
  // Searched from behind "a="; a text shorter than that gives npos, which is refused below. In
  // "b=0.1:0.3" the colon is at 5, the start is "0.1" and the end "0.3".
  const std::size_t colon = text.find(':', 2);
  // The size is tested first, which makes text[0] and text[1] valid to read; five characters is
  // the shortest form, as in "a=0:1".
  if (text.size() < 5 || text[1] != '=' || (text[0] != 'a' && text[0] != 'b' && text[0] != 'c') ||
      colon == std::string::npos)
    return std::nullopt;
  const std::optional<Extended> start = ParseExtended(std::string_view(text).substr(2, colon - 2), '.');
  const std::optional<Extended> end = ParseExtended(std::string_view(text).substr(colon + 1), '.');
  if (!start || !end) return std::nullopt;
  SweepRequest sweep;
  sweep.parameter = text[0];
  sweep.start = *start;
  sweep.end = *end;
  sweep.text = text;
  return sweep;
}

// Split at the first dash, so "-5" has an empty first number and "1-2-3" a second one of "2-3";
// both are refused. Whether the last frame lies within the sweep is not tested here.
std::optional<std::pair<int, int>> ParseFrameRange(const std::string& text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::optional<int> first = WholeNumber(std::string_view(text).substr(0, dash));
  const std::optional<int> last = WholeNumber(std::string_view(text).substr(dash + 1));
  if (!first || !last || *first < 1 || *first > *last) return std::nullopt;
  return std::pair{*first, *last};
}

std::string CheckFramePattern(const std::string& pattern) {
  return ConversionOf(pattern) ? std::string()
                               : QuotedFileName(pattern) +
                                     " is no pattern of frame files: it needs "
                                     "one %d or %0Nd for the frame's number "
                                     "and no other %";
}

std::string FrameFileName(const std::string& pattern, int frame) {
  // Dereferenced unchecked: a pattern that CheckFramePattern refuses must not get here.
  const Conversion conversion = *ConversionOf(pattern);
  std::string number = std::to_string(frame);
  // A number wider than the width is kept whole: with "%02d", frame 7 gives "07" and frame 123
  // gives "123".
  if (static_cast<int>(number.size()) < conversion.width) {
    number.insert(0, conversion.width - number.size(), conversion.zeros ? '0' : ' ');
  }
  return pattern.substr(0, conversion.at) + number + pattern.substr(conversion.end);
}

std::pair<std::string, std::string> AroundFrameNumber(const std::string& pattern) {
  const Conversion conversion = *ConversionOf(pattern);
  return {pattern.substr(0, conversion.at), pattern.substr(conversion.end)};
}

int RunSweep(const RenderOptions& options, std::ostream& err) {
  const SweepRequest& sweep = options.sweep;
  const int first = sweep.first == 0 ? 1 : sweep.first;
  const int last = sweep.first == 0 ? sweep.frames : sweep.last;
  const int count = last - first + 1;
  // Each frame is an orbit of its own: frames side by side, one core each,
  // keep every core busy without the plot's merging of counts; fewer frames
  // than cores share the rest.
  const int sideBySide = std::min(count, std::max(1, options.threads));
  // With 8 threads, 3 frames run side by side on 2 threads each; 10 frames run 8 at a time on one
  // each.
  const int threadsEach = std::max(1, options.threads / sideBySide);
  std::atomic<int> next{first};
  std::mutex failureGuard;
  std::string failure;
  std::vector<ManifestLine> lines(static_cast<std::size_t>(count));
  const auto work = [&] {
    // The atomic increment hands each frame to one worker only; a worker that draws a number past
    // `last` is done.
    for (int frame = next++; frame <= last; frame = next++) {
      try {
        RenderOptions one = options;
        one.sweep = {};
        one.threads = threadsEach;
        one.output = FrameFileName(options.output, frame);
        // Stepped over the whole sweep's frame count, not the range's, so a frame has the same
        // value whether rendered alone or with all the others.
        const Real6 value = EvenStep(sweep.start, sweep.end, frame, sweep.frames);
        const std::string text = Real6Text(value);
        Extended& parameter = sweep.parameter == 'a' ? one.a : sweep.parameter == 'b' ? one.b : one.c;
        std::string& parameterText = sweep.parameter == 'a'   ? one.aText
                                     : sweep.parameter == 'b' ? one.bText
                                                              : one.cText;
        // Number and text come from the same rounded value, so the manifest names the parameter
        // that was rendered.
        parameter = FromReal6(value);
        parameterText = text;
        if (!options.statePath.empty()) one.statePath = FrameFileName(options.statePath, frame);
        const std::uint64_t most = WriteFrame(one);
        // Slots are distinct, so no lock is needed, and the lines stay in frame order whichever
        // frame finishes first.
        lines[static_cast<std::size_t>(frame - first)] =
            ManifestLine{BaseName(one.output), one.aText, one.bText, one.cText, most};
      } catch (const std::exception& fault) {
        const std::lock_guard lock(failureGuard);
        if (failure.empty()) failure = FailureMessage(fault, frame);
      }
      {
        // Looked at after every frame: the other workers finish the frame they are on, then stop.
        const std::lock_guard lock(failureGuard);
        if (!failure.empty()) return;
      }
    }
  };
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread is a worker too.
  for (int i = 1; i < sideBySide; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  if (failure.empty()) {
    try {
      WriteManifest(ManifestName(options.output, first, last, sweep.frames), lines);
      return 0;
    } catch (const std::exception& fault) {
      failure = FailureMessage(fault, 0);
    }
  }
  err << "gyrel-render: " << failure << '\n';
  return 1;
}

}  // namespace gyrel

#pragma once
// A sweep: frames with one parameter of the map moving evenly from one
// value to another, each frame a render of its own.

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "Extended.h"

namespace gyrel {

struct RenderOptions;

struct SweepRequest {
  char parameter = 0;  // 'a', 'b' or 'c'; 0 for no sweep
  Extended start = 0, end = 0;
  std::string text;         // PARAM=START:END as typed
  int frames = 0;           // 0: not given
  int first = 0, last = 0;  // --frame-range; 0: every frame
};

inline constexpr int kMaxFrames = 1000000;

// PARAM=START:END with PARAM a, b or c; nullopt otherwise.
std::optional<SweepRequest> ParseSweep(const std::string& text);
// I-J, whole numbers from 1 with I <= J; nullopt otherwise.
std::optional<std::pair<int, int>> ParseFrameRange(const std::string& text);

// Why `pattern` is no file-name pattern of a sweep: one %d or %0Nd, no
// other %; empty where it is one.
std::string CheckFramePattern(const std::string& pattern);
// The pattern with the frame's number in place of its conversion.
std::string FrameFileName(const std::string& pattern, int frame);
// The pattern's text before its conversion and after it.
std::pair<std::string, std::string> AroundFrameNumber(const std::string& pattern);

// What a run of frames says of `fault`: the file it cannot create or write,
// else what went wrong in frame `frame` (0: in none).
std::string FailureMessage(const std::exception& fault, int frame);
// The name of the file `path` names, without its directory.
std::string BaseName(const std::string& path);

// Renders the sweep's frames (those of --frame-range), several side by side
// on the cores `options.threads` gives, with their states where --state
// gives a pattern of them (a frame's existing state is taken up), then
// the manifest of those frames; 0 when every file is written, else 1 with
// a message on `err`.
int RunSweep(const RenderOptions& options, std::ostream& err);

}  // namespace gyrel

#pragma once
// The command line's sweep: frames with one parameter of the map moving
// evenly from one value to another.

#include <optional>
#include <string>
#include <utility>

#include "Extended.h"

namespace gyrel {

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
// Why a text is no sweep: not of the form, or START or END beyond the
// six-byte reals; empty where it is one.
std::string CheckSweepText(const std::string& text);
// I-J, whole numbers from 1 with I <= J; nullopt otherwise.
std::optional<std::pair<int, int>> ParseFrameRange(const std::string& text);

}  // namespace gyrel

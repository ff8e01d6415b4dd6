#pragma once
// The names of a sweep's frame files: a pattern with one number in it.

#include <string>
#include <utility>

namespace gyrel {

// Why `pattern` is no file-name pattern of a sweep: one %d or %0Nd, no
// other %; empty where it is one.
std::string CheckFramePattern(const std::string& pattern);
// The pattern with the frame's number in place of its conversion.
std::string FrameFileName(const std::string& pattern, int frame);
// The pattern's text before its conversion and after it.
std::pair<std::string, std::string> AroundFrameNumber(const std::string& pattern);

}  // namespace gyrel

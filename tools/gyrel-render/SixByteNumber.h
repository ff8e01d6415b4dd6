#pragma once
// The numbers of the map as the command line takes them: read by the
// window's rules, and within what a six-byte real holds.

#include <string>

#include "Extended.h"

namespace gyrel {

// Whether `value` has a six-byte real (rounded, at most about 1.7e38 in
// size): what the engine stores it as.
bool FitsSixBytes(Extended value);

// "'1e39' is beyond the six-byte reals (about 1.7e38 at most)".
std::string BeyondSixBytes(const std::string& text);

// Why `text` is no number of the map: "'x' is not a number", or beyond the
// six-byte reals; empty where it is one.
std::string CheckSixByteNumber(const std::string& text);

}  // namespace gyrel

#pragma once
// Test support: six-byte reals printed by a failing test as their bytes, in
// the order a file keeps them, and their value in decimal, with the digits
// that tell a value from its neighbours: "81 00 00 00 00 40 (1.5)".

#include <cstdio>
#include <ostream>

#include "Real6.h"

namespace gyrel {

inline void PrintTo(const Real6& value, std::ostream* out) {
  const auto& b = value.bytes;
  char text[64];
  // 40 significant bits take 14 significant digits to tell apart.
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X (%.14g)", b[0], b[1], b[2], b[3], b[4], b[5],
                DoubleOf(value));
  *out << text;
}

}  // namespace gyrel

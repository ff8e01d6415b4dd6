#pragma once
// Test support: colours written, and printed by a failing test, as their
// values 0x00BBGGRR.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "Colour.h"

namespace gyrel {

inline std::vector<Colour> Colours(std::initializer_list<std::uint32_t> values) {
  std::vector<Colour> colours;
  for (const std::uint32_t value : values) colours.push_back(Colour(value));
  return colours;
}

inline void PrintTo(Colour colour, std::ostream* out) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(colour.Value()));
  *out << text;
}

}  // namespace gyrel

#pragma once
// Test support: colours written as their values 0x00BBGGRR, and printed by
// a failing test as a web colour, #RRGGBB; colours of 16 bits a channel as
// #RRRRGGGGBBBB.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "Colour.h"
#include "Palette.h"

namespace gyrel {

inline std::vector<Colour> Colours(std::initializer_list<std::uint32_t> values) {
  std::vector<Colour> colours;
  for (const std::uint32_t value : values) colours.push_back(Colour(value));
  return colours;
}

inline void PrintTo(Colour colour, std::ostream* out) {
  char text[32];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
  *out << text;
  // No picture's colour has one, but a value may.
  if (const unsigned top = colour.Value() >> 24; top != 0) {
    std::snprintf(text, sizeof text, " (top byte %02X)", top);
    *out << text;
  }
}

inline void PrintTo(const Colour16& colour, std::ostream* out) {
  char text[16];
  std::snprintf(text, sizeof text, "#%04X%04X%04X", colour.red, colour.green, colour.blue);
  *out << text;
}

}  // namespace gyrel

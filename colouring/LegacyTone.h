#pragma once
// The window's colours: the legacy tone. Every visit adds HitStep to the
// pixel's colour value on a black picture that keeps 24-bit colour, so a
// sum past 0x00FFFFFF is stored, and read back for the next visit, as
// white: the colour is a function of the visit count alone.

#include <cstdint>

#include "Colour.h"

namespace gyrel {

// Added to a pixel's colour value at every visit: red E8 and green 03, with
// carries from red into green and from green into blue.
inline constexpr std::uint32_t HitStep = 1000;

// The colour of a pixel visited `visits` times: white from 16778 visits on,
// where the sum first passes 0x00FFFFFF.
constexpr Colour LegacyColour(std::uint64_t visits) noexcept {
  return visits > White.Value() / HitStep ? White : Colour(static_cast<std::uint32_t>(visits) * HitStep);
}

}  // namespace gyrel

#pragma once
// Tones: how visit counts become brightness.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "VisitCounts.h"

namespace gyrel {

enum class Tone {
  Legacy,  // the window's colours: 1000 added at every visit, white from 16778 visits
  Linear,  // brightness in proportion to the visits
  Sqrt,    // to their square root
  Log,     // to the logarithm of 1 + visits
  EqHist,  // to the share of visited pixels visited as often or less
};

// "legacy", "linear", "sqrt", "log", "eq-hist", in the order of the enum.
std::span<const std::string_view> ToneNames();
std::string_view NameOf(Tone tone);
std::optional<Tone> ToneNamed(std::string_view name);

// The brightness level of every pixel, for any tone but Legacy (which has
// colours of its own): 0 exactly where there was no visit, 1 to 255
// elsewhere, 255 for the most visited pixels, and never lower for more
// visits. The counts are taken exactly, however large.
std::vector<std::uint8_t> ToneLevels(Tone tone, const VisitCounts& visits);
// The same of each pixel's count.
std::vector<std::uint8_t> ToneLevels(Tone tone, std::span<const std::uint64_t> counts);

}  // namespace gyrel

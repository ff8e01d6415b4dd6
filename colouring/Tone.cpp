#include "Tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "ChoiceNames.h"

namespace gyrel {
namespace {

constexpr std::array<std::string_view, 5> kNames = {"legacy", "linear", "sqrt", "log", "eq-hist"};

// Where a brightness t in [0, 1] of a visited pixel lands: 1 to 255, so that
// even one visit shows against the black background.
std::uint8_t VisitedLevel(double t) { return static_cast<std::uint8_t>(1 + std::lround(std::clamp(t, 0.0, 1.0) * 254)); }

// The level of each count from 0 to the largest one, worked out once per
// count rather than once per pixel.
std::vector<std::uint8_t> LevelOfEachCount(Tone tone, std::span<const std::uint16_t> counts, std::uint16_t most) {
  std::vector<std::uint8_t> levels(static_cast<std::size_t>(most) + 1, 0);
  if (tone == Tone::EqHist) {
    std::vector<std::uint64_t> atOrBelow(levels.size(), 0);
    for (const std::uint16_t count : counts) ++atOrBelow[count];
    for (std::size_t k = 1; k < atOrBelow.size(); ++k) atOrBelow[k] += atOrBelow[k - 1];
    const auto visited = static_cast<double>(atOrBelow.back() - atOrBelow[0]);
    for (std::size_t k = 1; k < levels.size(); ++k) {
      levels[k] = VisitedLevel(static_cast<double>(atOrBelow[k] - atOrBelow[0]) / visited);
    }
    return levels;
  }
  const auto brightness = [tone](double k) {
    switch (tone) {
      case Tone::Sqrt:
        return std::sqrt(k);
      case Tone::Log:
        return std::log1p(k);
      default:
        return k;
    }
  };
  const double top = brightness(most);
  for (std::size_t k = 1; k < levels.size(); ++k) levels[k] = VisitedLevel(brightness(static_cast<double>(k)) / top);
  return levels;
}

}  // namespace

std::span<const std::string_view> ToneNames() { return kNames; }

std::string_view NameOf(Tone tone) { return NameIn(kNames, tone); }

std::optional<Tone> ToneNamed(std::string_view name) { return ChoiceNamed<Tone>(kNames, name); }

std::vector<std::uint8_t> ToneLevels(Tone tone, std::span<const std::uint16_t> counts) {
  if (tone == Tone::Legacy) throw std::invalid_argument("ToneLevels: the legacy tone has colours, not levels");
  const std::uint16_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  const std::vector<std::uint8_t> levelOf = LevelOfEachCount(tone, counts, most);
  std::vector<std::uint8_t> levels(counts.size());
  std::transform(counts.begin(), counts.end(), levels.begin(), [&](std::uint16_t count) { return levelOf[count]; });
  return levels;
}

}  // namespace gyrel

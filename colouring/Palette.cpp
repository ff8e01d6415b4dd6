#include "Palette.h"

#include <algorithm>
#include <array>

#include "PaletteTables.h"

namespace gyrel {
namespace {

constexpr std::array<std::string_view, 3> kNames = {"grey", "magma", "viridis"};

constexpr std::uint32_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 8 | red;
}

}  // namespace

std::span<const std::string_view> PaletteNames() { return kNames; }

std::string_view NameOf(Palette palette) { return kNames.at(static_cast<std::size_t>(palette)); }

std::optional<Palette> PaletteNamed(std::string_view name) {
  const auto found = std::find(kNames.begin(), kNames.end(), name);
  if (found == kNames.end()) return std::nullopt;
  return static_cast<Palette>(found - kNames.begin());
}

std::uint32_t PaletteColour(Palette palette, std::uint8_t level) {
  if (level == 0) return 0;
  switch (palette) {
    case Palette::Magma: {
      const Rgb& rgb = kMagmaTable[level];
      return Pack(rgb.red, rgb.green, rgb.blue);
    }
    case Palette::Viridis: {
      const Rgb& rgb = kViridisTable[level];
      return Pack(rgb.red, rgb.green, rgb.blue);
    }
    case Palette::Grey:
      break;
  }
  return Pack(level, level, level);
}

}  // namespace gyrel

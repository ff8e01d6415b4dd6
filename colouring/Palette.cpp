#include "Palette.h"

#include <array>

#include "ChoiceNames.h"
#include "PaletteTables.h"

namespace gyrel {
namespace {

constexpr std::array<std::string_view, 3> kNames = {"grey", "magma", "viridis"};

constexpr std::uint32_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 8 | red;
}

}  // namespace

std::span<const std::string_view> PaletteNames() { return kNames; }

std::string_view NameOf(Palette palette) { return NameIn(kNames, palette); }

std::optional<Palette> PaletteNamed(std::string_view name) { return ChoiceNamed<Palette>(kNames, name); }

std::uint32_t PaletteColour(Palette palette, std::uint8_t level) {
  if (level == 0) return 0;
  if (palette == Palette::Grey) return Pack(level, level, level);
  const Rgb& rgb = (palette == Palette::Magma ? kMagmaTable : kViridisTable)[level];
  return Pack(rgb.red, rgb.green, rgb.blue);
}

}  // namespace gyrel

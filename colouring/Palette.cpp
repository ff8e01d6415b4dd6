#include "Palette.h"

#include <array>

#include "ChoiceNames.h"
#include "PaletteTables.h"

namespace gyrel {
namespace {

constexpr std::array<std::string_view, 3> kNames = {"grey", "magma", "viridis"};

}  // namespace

std::span<const std::string_view> PaletteNames() { return kNames; }

std::string_view NameOf(Palette palette) { return NameIn(kNames, palette); }

std::optional<Palette> PaletteNamed(std::string_view name) { return ChoiceNamed<Palette>(kNames, name); }

Colour PaletteColour(Palette palette, std::uint8_t level) {
  if (level == 0) return Black;
  if (palette == Palette::Grey) return Colour::FromRgb(level, level, level);
  const Rgb& rgb = (palette == Palette::Magma ? kMagmaTable : kViridisTable)[level];
  return Colour::FromRgb(rgb.red, rgb.green, rgb.blue);
}

}  // namespace gyrel

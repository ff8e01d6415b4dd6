/*
 * Maps brightness levels to colours, by formula for grey and from 256-entry tables for the other
 * palettes. An 8-bit level picks an entry directly; a 16-bit one blends two neighbouring entries.
 */
#include "Palette.h"

#include <algorithm>
#include <array>

#include "ChoiceNames.h"
#include "PaletteTables.h"

namespace gyrel {
namespace {

// The order must match the enum, as a choice's value is its index here and a found name's index is
// cast back.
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

Colour16 PaletteColour16(Palette palette, std::uint16_t level) {
  if (level == 0) return {};
  if (palette == Palette::Grey) return {level, level, level};
  const std::array<Rgb, 256>& table = palette == Palette::Magma ? kMagmaTable : kViridisTable;
  // level = 257 entry + step, step from 0 to 256: at step 0 the entry
  // itself widened (257 times it), at step 257 the next one's.
  const unsigned entry = level / 257, step = level % 257;
  const Rgb& from = table[entry];
  // The top level, 65535, gives entry 255 and step 0; without the limit the next entry would lie
  // past the table.
  const Rgb& to = table[std::min(entry + 1, 255u)];
  const auto between = [step](std::uint8_t a, std::uint8_t b) {
    // The cast to int keeps falling channels right, as an unsigned step would wrap when b < a:
    // from 10 to 4 at step 128 gives 2570 - 768 = 1802.
    return static_cast<std::uint16_t>(257 * a + static_cast<int>(step) * (b - a));
  };
  return {between(from.red, to.red), between(from.green, to.green), between(from.blue, to.blue)};
}

}  // namespace gyrel

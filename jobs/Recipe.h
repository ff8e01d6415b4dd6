#pragma once
// What makes a picture: the counts of an orbit, and how they are coloured.
// Two renders are one when their recipes' values are, whatever texts the
// numbers were typed as; the texts are kept beside, for what a PNG and a
// state say of themselves.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Aspect.h"
#include "Colour.h"
#include "Orbit.h"
#include "OrbitCrop.h"
#include "OrbitScan.h"
#include "Palette.h"
#include "RenderRequest.h"
#include "Tone.h"

namespace gyrel {

// Everything that decides the visit counts.
struct CountsRecipe {
  MapParams params{};  // a, b and c rounded to six bytes
  std::int64_t n = 0;
  // The size the orbit is counted at: the picture's, K times each side
  // where supersampled.
  int width = 0, height = 0;
  // The window of the plane counted; the orbit's own bounds where none.
  std::optional<OrbitBounds> view;
  Aspect aspect = Aspect::Fill;
  // Or the window as shares of the orbit's bounds (never beside a view).
  std::optional<OrbitCrop> crop;

  friend bool operator==(const CountsRecipe&, const CountsRecipe&);
};

// Everything that decides the colours of counts.
struct ColourRecipe {
  int supersample = 1;  // the counts summed down K x K to a pixel, before the tone
  Tone tone = Tone::Legacy;
  Palette palette = Palette::Grey;
  int depth = 8;
  ToneShape shape;
  Colour background = Black;

  friend bool operator==(const ColourRecipe&, const ColourRecipe&) = default;
};

struct Recipe {
  CountsRecipe counts;
  ColourRecipe colours;
  // a, b and c as typed, and the options that make the same picture again,
  // as the command line writes them: what a PNG and a state keep.
  std::array<std::string, 3> typedParams{"1.5", "1.5", "1.5"};
  std::string optionsText;
};

// The same orbit: the same a, b and c.
bool SameOrbit(const CountsRecipe& one, const CountsRecipe& other);
// The same orbit counted into the same pixels: counts of one, at fewer or
// as many steps, go on to the other's.
bool SameWindow(const CountsRecipe& one, const CountsRecipe& other);

// What the engine is asked for, on `threads` threads.
RenderRequest RequestOf(const CountsRecipe& counts, int threads);

}  // namespace gyrel

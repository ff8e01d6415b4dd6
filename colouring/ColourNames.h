#pragma once
// The named colours of CSS (CSS Color Module Level 4), so that a colour can
// be given as "white" or "rebeccapurple" as well as in hexadecimal.

#include <optional>
#include <span>
#include <string_view>

#include "Colour.h"

namespace gyrel {

struct NamedColour {
  std::string_view name;  // lower case
  Colour colour;
};

// All 148 of them, by name, "gray" and "grey" both where CSS has both.
std::span<const NamedColour> CssColourNames();

// The colour of a name in any mix of upper and lower case; nullopt for a
// name CSS does not give a colour.
std::optional<Colour> CssColourNamed(std::string_view name);

}  // namespace gyrel

#pragma once
// Number texts as the user types them, with the decimal separator given.

#include <optional>
#include <string>
#include <string_view>

#include "Extended.h"

namespace gyrel {

// Reads, in order: optional spaces; an optional sign; decimal digits with at
// most one separator among them (at least one digit or the separator; a lone
// separator reads as zero); an optional exponent, E or e with an optional
// sign and any number of digits (none meaning 0); optional spaces. Anything
// else, the empty text and a lone sign included, gives nullopt. The value is
// the text's number rounded to the nearest extended value, ties to even, as
// the x87's strtold rounds it; beyond the extended range it is an infinity,
// below it zero. The same on every machine.
std::optional<Extended> ParseExtended(std::string_view text, char separator);

// Fixed-point text with `digits` digits after the separator, the way the
// window shows numbers: 1.5 -> "1.5" or "1,5".
std::string FormatFixed(long double value, int digits, char separator);

}  // namespace gyrel

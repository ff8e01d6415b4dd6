#pragma once
// The engine tests' values as a failing table row prints them: a number in
// decimal with every digit it has and in hexadecimal, where its bits show,
// and the map's parameters by their values.

#include <cstdio>
#include <string>

#include "ExtendedOfLongDouble.h"
#include "Orbit.h"

namespace gyrel {

// Extended values are printed through ToLongDouble, exact for every one.
inline std::string NumberText(long double value) {
  char text[96];
  std::snprintf(text, sizeof text, "%.21Lg (%La)", value, value);
  return text;
}

inline std::string ParamsText(const MapParams& params) {
  char text[128];
  std::snprintf(text, sizeof text, "a %.12Lg, b %.12Lg, c %.12Lg", ToLongDouble(FromReal6(params.a)),
                ToLongDouble(FromReal6(params.b)), ToLongDouble(FromReal6(params.c)));
  return text;
}

}  // namespace gyrel

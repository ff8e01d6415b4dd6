/*
 * Scans the arguments from left to right for a request that can be answered with text alone, and
 * supplies those texts. The scan stops at the first match and changes nothing in argv, so the
 * toolkit can still parse the same arguments afterwards.
 */
#include "WindowCommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The toolkit's options that take the next argument as their value, as Qt
// reads them with one dash or two.
constexpr std::array<std::string_view, 15> kToolkitOptionsWithValue = {
    "display", "geometry", "icon",    "name",          "platform",   "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "title"};

bool TakesAValue(std::string_view argument) {
  if (!argument.starts_with('-')) return false;
  // Both "-style" and "--style" become "style" and match; "-style=x" becomes "style=x", matches no
  // entry, and so leaves the next argument to be examined.
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  return std::find(kToolkitOptionsWithValue.begin(), kToolkitOptionsWithValue.end(), argument) !=
         kToolkitOptionsWithValue.end();
}

}  // namespace

WindowRequest RequestOf(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") return WindowRequest::Help;
    if (argument == "--version") return WindowRequest::Version;
    // Steps onto the value, and the loop's own increment then passes it. If the option comes last,
    // i ends beyond argc, which is harmless because i < argc is tested before argv[i] is read.
    if (TakesAValue(argument)) ++i;
  }
  return WindowRequest::Window;
}

// The toolkit options named at the end are in kToolkitOptionsWithValue, so RequestOf skips their
// values.
std::string WindowUsage() {
  return "Usage: gyrel [OPTION]...\n"
         "Opens the Gyrel window, which draws the attractor of Martin's hopalong map\n"
         "    x' = y - sign(x) sqrt(|b x - c|), y' = a - x\n"
         "as a density picture. gyrel-render draws the same pictures without a window.\n"
         "\n"
         "  -h, --help     print this help and exit\n"
         "      --version  print the version and exit\n"
         "\n"
         "The other options are those of Qt, the toolkit, such as -platform NAME,\n"
         "-display DISPLAY and -style STYLE.\n";
}

std::string WindowVersionText() {
  return std::string("gyrel ") + GYREL_VERSION +
         "\n"
         "Copyright (C) 2026 The Gyrel developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.";
}

#pragma once
// Whether the window system the toolkit would start has a display to show
// the window on. Asked before the toolkit starts: without a display it
// aborts the program.

#include <functional>
#include <optional>
#include <string>

// An environment variable's value; null where it is not set.
using ReadVariable = std::function<const char*(const char*)>;

// Why the toolkit's platform can find no display ("DISPLAY is not set"),
// the platform chosen as the toolkit chooses it: the command line's last
// -platform (or --platform), else QT_QPA_PLATFORM, else X11 or Wayland.
// Nothing where a display may be there, where the platform needs none
// (offscreen, vnc) or where the toolkit is left to judge it.
std::optional<std::string> MissingDisplay(int argc, const char* const* argv, const ReadVariable& variable);
// The same for this process's environment.
std::optional<std::string> MissingDisplay(int argc, const char* const* argv);

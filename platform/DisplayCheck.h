#pragma once
// Whether the window system the toolkit would start has a display to show
// the window on. Asked before the toolkit starts: without a display it
// aborts the program.

#include <functional>
#include <optional>
#include <string>

// An environment variable's value; null where it is not set.
using ReadVariable = std::function<const char*(const char*)>;
// Whether an X server answers at a display name (":0").
using XServerAnswers = std::function<bool(const char* display)>;

// Why the toolkit's platform can find no display ("DISPLAY is not set",
// "no X server answers at :5"), the platform chosen as the toolkit chooses
// it: the command line's last -platform (or --platform), else
// QT_QPA_PLATFORM, else X11 or Wayland. Nothing where a display is there,
// where the platform needs none (offscreen, vnc) or where the toolkit is
// left to judge it (Wayland).
std::optional<std::string> MissingDisplay(int argc, const char* const* argv, const ReadVariable& variable,
                                          const XServerAnswers& answers);
// The same for this process's environment and the X servers there are.
std::optional<std::string> MissingDisplay(int argc, const char* const* argv);

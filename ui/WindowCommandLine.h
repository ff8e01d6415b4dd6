#pragma once
// What the window's command line asks for before any window opens: the
// window itself, or only its help or its version, which need no display.
// Every other argument is the toolkit's (-platform NAME, -style STYLE).

#include <string>

enum class WindowRequest { Window, Help, Version };

// The first of -h, --help and --version among the arguments, the values of
// the toolkit's own options skipped (the title of -qwindowtitle --help is
// a title); Window where there is none.
WindowRequest RequestOf(int argc, const char* const* argv);

// What --help prints: the usage, the options, the toolkit's.
std::string WindowUsage();

// What --version prints, in the GNU form gyrel-render's has: the name and
// version, a copyright line, then the licence, without the last line break.
std::string WindowVersionText();

#pragma once
// gyrel-render's manual page: its OPTIONS section made from the option
// table, its EXIT STATUS section from the program's statuses.

#include <string>
#include <string_view>

namespace gyrel {

// The OPTIONS section in roff, one tagged paragraph an option: its long
// text, then its default and whether a PNG file keeps it.
std::string ManualOptions();

// The EXIT STATUS section in roff, one tagged paragraph a status.
std::string ManualExitStatus();

// The COPYRIGHT section in roff: what --version says after its first line.
std::string ManualCopyright();

// `page` (roff) with the lines "@OPTIONS@", "@EXIT-STATUS@" and
// "@COPYRIGHT@" replaced by those sections, and "@DATE@" and "@VERSION@"
// by `date` and `version`.
std::string ManualPage(std::string_view page, std::string_view date, std::string_view version);

}  // namespace gyrel

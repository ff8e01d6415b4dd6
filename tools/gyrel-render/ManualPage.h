#pragma once
// gyrel-render's manual page, its OPTIONS section made from the option
// table.

#include <string>
#include <string_view>

namespace gyrel {

// The OPTIONS section in roff, one tagged paragraph an option.
std::string ManualOptions();

// The COPYRIGHT section in roff: what --version says after its first line.
std::string ManualCopyright();

// `page` (roff) with the lines "@OPTIONS@" and "@COPYRIGHT@" replaced by
// those sections, and "@DATE@" and "@VERSION@" by `date` and `version`.
std::string ManualPage(std::string_view page, std::string_view date, std::string_view version);

}  // namespace gyrel

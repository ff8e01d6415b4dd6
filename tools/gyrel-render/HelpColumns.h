#pragma once
// How wide the help is: as wide as the terminal it is shown on, as GNU
// tools make theirs.

#include <cstddef>
#include <optional>

namespace gyrel {

// The help's width where standard output is no terminal and COLUMNS says
// nothing.
inline constexpr std::size_t kPlainHelpColumns = 80;

// The columns the help is wrapped to: the terminal's where standard output
// is one, else COLUMNS where it is a positive number, else 80.
std::size_t HelpColumns();
// The same from what decides it: the terminal's width (nullopt where
// standard output is no terminal, 0 where it does not say) and the value of
// COLUMNS (null where it is not set).
std::size_t HelpColumns(std::optional<int> terminalColumns, const char* columnsVariable);

}  // namespace gyrel

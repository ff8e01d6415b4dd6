/*
 * Picks the help's width by trying the terminal, then COLUMNS, then a fixed default.
 */
#include "HelpColumns.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace gyrel {

std::size_t HelpColumns(std::optional<int> terminalColumns, const char* columnsVariable) {
  if (terminalColumns && *terminalColumns > 0) return static_cast<std::size_t>(*terminalColumns);
  if (columnsVariable != nullptr) {
    const std::string_view text(columnsVariable);
    std::size_t columns = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), columns);
    // The whole value must be a number: "120" counts, while "120x", "0" and an empty value fall to
    // the default.
    if (failure == std::errc() && end == text.data() + text.size() && columns > 0) return columns;
  }
  return kPlainHelpColumns;
}

std::size_t HelpColumns() {
  std::optional<int> terminal;
  winsize size{};
  if (::isatty(STDOUT_FILENO) == 1) {
    // A failed query gives 0, which leaves the choice to COLUMNS.
    terminal = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }
  return HelpColumns(terminal, std::getenv("COLUMNS"));
}

}  // namespace gyrel

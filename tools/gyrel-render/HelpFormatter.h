#pragma once
// The help of gyrel-render wrapped to a width, as GNU tools wrap theirs:
// the option names and their values in the left column, each description
// beside them and wrapped beneath in its own column.

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace gyrel {

// The columns of the left one, names and values: a longer one puts the
// description on the line below.
inline constexpr std::size_t kHelpNameColumns = 32;

class HelpFormatter : public CLI::Formatter {
 public:
  // Wrapped to `columns`, though never so narrow that a description has
  // fewer than 20 columns of its own.
  explicit HelpFormatter(std::size_t columns);

  std::string make_description(const CLI::App* app) const override;
  std::string make_option(const CLI::Option* option, bool isPositional) const override;

 private:
  std::size_t columns_;
};

}  // namespace gyrel

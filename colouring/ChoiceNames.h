#pragma once
// The names of an enum's choices, held in the enum's order.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gyrel {

template <class Choice, std::size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, Choice choice) {
  return names.at(static_cast<std::size_t>(choice));
}

template <class Choice, std::size_t N>
std::optional<Choice> ChoiceNamed(const std::array<std::string_view, N>& names, std::string_view name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<Choice>(found - names.begin());
}

}  // namespace gyrel

#include "Real6Text.h"

#include <charconv>
#include <optional>

#include "Extended.h"
#include "NumberText.h"

namespace gyrel {
namespace {

// Near the top of the range a text of too few digits reads as a value
// beyond six bytes: not this one.
bool ReadsBackTo(const std::string& text, Real6 value) {
  const std::optional<Extended> read = ParseExtended(text, '.');
  if (!read) return false;
  try {
    return ToReal6(*read) == value;
  } catch (const EOverflow&) {
    return false;
  }
}

}  // namespace

std::string Real6Text(Real6 value) {
  const double exact = DoubleOf(value);
  char buffer[40];
  // 17 significant digits name every double, and so every six-byte real.
  for (int digits = 1;; ++digits) {
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, exact, std::chars_format::general, digits);
    const std::string text(buffer, written.ptr);
    if (digits == 17 || ReadsBackTo(text, value)) return text;
  }
}

}  // namespace gyrel

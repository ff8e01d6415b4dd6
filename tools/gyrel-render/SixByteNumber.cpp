/*
 * Tests whether a number fits a six-byte real by trying the conversion and taking EOverflow as a
 * no, and words the refusals; the check of a text looks at its form before its size.
 */
#include "SixByteNumber.h"

#include "FloatFailures.h"
#include "NumberText.h"

namespace gyrel {

bool FitsSixBytes(Extended value) {
  try {
    ToReal6(value);
  } catch (const EOverflow&) {
    return false;
  }
  return true;
}

std::string BeyondSixBytes(const std::string& text) {
  return "'" + text + "' is beyond the six-byte reals (about 1.7e38 at most)";
}

std::string CheckSixByteNumber(const std::string& text) {
  const std::optional<Extended> value = ParseExtended(text, '.');
  if (!value) return "'" + text + "' is not a number";
  return FitsSixBytes(*value) ? std::string() : BeyondSixBytes(text);
}

}  // namespace gyrel

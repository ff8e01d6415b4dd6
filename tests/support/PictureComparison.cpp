/*
 * Compares two colour pictures and words the result for gtest. One scan counts the differing
 * pixels and keeps the index of the first, which the width then turns into a column and a row.
 */
#include "PictureComparison.h"

#include <cstddef>

namespace gyrel {

::testing::AssertionResult PicturesEqual(const char* actualText, const char* expectedText, const char* /*widthText*/,
                                         const std::vector<Colour>& actual, const std::vector<Colour>& expected,
                                         int width) {
  // Pictures of unequal size end here, so the scan can use one index for both.
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actualText << " has " << actual.size() << " pixels, " << expectedText
                                         << " has " << expected.size();
  std::size_t first = actual.size();
  std::size_t differing = 0;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i]) {
      if (differing == 0) first = i;
      ++differing;
    }
  if (differing == 0) return ::testing::AssertionSuccess();
  // A width that does not fit still names the pixel by its index.
  const std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : actual.size();
  // At width 4, index 7 is column 3, row 1. A difference was found, so the pictures are not empty
  // and columns is not 0.
  return ::testing::AssertionFailure() << actualText << " differs from " << expectedText << " first at pixel ("
                                       << first % columns << ", " << first / columns << "): "
                                       << ::testing::PrintToString(actual[first]) << " where "
                                       << ::testing::PrintToString(expected[first]) << " is expected; " << differing
                                       << " of " << actual.size() << " pixels differ";
}

}  // namespace gyrel

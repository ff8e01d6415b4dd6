#pragma once
// Test support: pictures compared so that a failure says where they part:
// the first differing pixel by its column and row with both values, and
// how many pixels differ in all. A pixel is a colour, a level or a visit
// count.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "ColourValues.h"

namespace gyrel {

// A pixel as a failure names it: a level or a count as a number (an 8-bit
// one too, which GoogleTest prints as a character), a colour as its
// PrintTo gives it.
template <typename Pixel>
std::string PixelText(const Pixel& pixel) {
  if constexpr (std::is_integral_v<Pixel>) {
    return std::to_string(+pixel);
  } else {
    return ::testing::PrintToString(pixel);
  }
}

// The formatter behind EXPECT_PICTURE_EQ: `actual` and `expected` are
// pictures of `width` columns, rows from the top.
template <typename Pixel>
::testing::AssertionResult PicturesEqual(const char* actualText, const char* expectedText, const char* /*widthText*/,
                                         const std::vector<Pixel>& actual, const std::vector<Pixel>& expected,
                                         int width) {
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
  return ::testing::AssertionFailure() << actualText << " differs from " << expectedText << " first at pixel ("
                                       << first % columns << ", " << first / columns
                                       << "): " << PixelText(actual[first]) << " where " << PixelText(expected[first])
                                       << " is expected; " << differing << " of " << actual.size() << " pixels differ";
}

}  // namespace gyrel

// EXPECT_PICTURE_EQ(actual, expected, width): the two pictures, rows from the
// top and `width` pixels to a row, are the same, pixel for pixel.
#define EXPECT_PICTURE_EQ(actual, expected, width) EXPECT_PRED_FORMAT3(::gyrel::PicturesEqual, actual, expected, width)
#define ASSERT_PICTURE_EQ(actual, expected, width) ASSERT_PRED_FORMAT3(::gyrel::PicturesEqual, actual, expected, width)

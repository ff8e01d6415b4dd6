#pragma once
// Test support: pictures compared so that a failure says where they part:
// the first differing pixel by its column and row with both colours, and
// how many pixels differ in all.

#include <gtest/gtest.h>

#include <vector>

#include "ColourValues.h"

namespace gyrel {

// The formatter behind EXPECT_PICTURE_EQ: `actual` and `expected` are
// pictures of `width` columns, rows from the top.
::testing::AssertionResult PicturesEqual(const char* actualText, const char* expectedText, const char* widthText,
                                         const std::vector<Colour>& actual, const std::vector<Colour>& expected,
                                         int width);

}  // namespace gyrel

// EXPECT_PICTURE_EQ(actual, expected, width): the two pictures, rows from the
// top and `width` pixels to a row, are the same, pixel for pixel.
#define EXPECT_PICTURE_EQ(actual, expected, width) EXPECT_PRED_FORMAT3(::gyrel::PicturesEqual, actual, expected, width)
#define ASSERT_PICTURE_EQ(actual, expected, width) ASSERT_PRED_FORMAT3(::gyrel::PicturesEqual, actual, expected, width)

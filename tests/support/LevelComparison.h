#pragma once
// Test support: brightness levels, 8 or 16 bits, compared so that a
// failure prints them as numbers (GoogleTest prints an 8-bit level as a
// character): the first differing level by its index with both values, how
// many differ, and short lists whole.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace gyrel {

// "{0, 153, 255}"
template <typename Level>
std::string LevelsText(const std::vector<Level>& levels) {
  std::string text = "{";
  for (std::size_t i = 0; i < levels.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(+levels[i]);
  return text + "}";
}

// The formatter behind EXPECT_LEVELS_EQ.
template <typename Level>
::testing::AssertionResult LevelsEqual(const char* actualText, const char* expectedText,
                                       const std::vector<Level>& actual, const std::vector<Level>& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // Lists this short read better whole than by their first difference.
  constexpr std::size_t kShown = 16;
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (actual.size() != expected.size()) {
    failure << actualText << " has " << actual.size() << " levels, " << expectedText << " has " << expected.size();
  } else {
    std::size_t first = actual.size(), differing = 0;
    for (std::size_t i = 0; i < actual.size(); ++i)
      if (actual[i] != expected[i]) {
        if (differing == 0) first = i;
        ++differing;
      }
    failure << actualText << " differs from " << expectedText << " first at level " << first << ": " << +actual[first]
            << " where " << +expected[first] << " is expected; " << differing << " of " << actual.size()
            << " levels differ";
  }
  if (actual.size() <= kShown && expected.size() <= kShown) {
    failure << "\n  " << actualText << ": " << LevelsText(actual) << "\n  " << expectedText << ": "
            << LevelsText(expected);
  }
  return failure;
}

}  // namespace gyrel

// EXPECT_LEVELS_EQ(actual, expected): two lists of levels are the same.
#define EXPECT_LEVELS_EQ(actual, expected) EXPECT_PRED_FORMAT2(::gyrel::LevelsEqual, actual, expected)
#define ASSERT_LEVELS_EQ(actual, expected) ASSERT_PRED_FORMAT2(::gyrel::LevelsEqual, actual, expected)

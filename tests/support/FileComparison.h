#pragma once
// Test support: files compared byte for byte so that a failure says where
// they part instead of printing them: the first differing byte by its
// offset with both values, and, in a PNG file, the chunk it falls in by its
// index and type; then how many bytes differ, or both sizes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gyrel {

// The formatters behind EXPECT_FILE_BYTES_EQ and EXPECT_FILE_BYTES_NE.
::testing::AssertionResult FileBytesEqual(const char* actualText, const char* expectedText,
                                          const std::vector<std::uint8_t>& actual,
                                          const std::vector<std::uint8_t>& expected);
::testing::AssertionResult FileBytesDiffer(const char* actualText, const char* otherText,
                                           const std::vector<std::uint8_t>& actual,
                                           const std::vector<std::uint8_t>& other);

}  // namespace gyrel

// EXPECT_FILE_BYTES_EQ(actual, expected): two files' bytes (as ReadBytes
// gives them) are the same.
#define EXPECT_FILE_BYTES_EQ(actual, expected) EXPECT_PRED_FORMAT2(::gyrel::FileBytesEqual, actual, expected)
#define ASSERT_FILE_BYTES_EQ(actual, expected) ASSERT_PRED_FORMAT2(::gyrel::FileBytesEqual, actual, expected)
// EXPECT_FILE_BYTES_NE(actual, other): they are not.
#define EXPECT_FILE_BYTES_NE(actual, other) EXPECT_PRED_FORMAT2(::gyrel::FileBytesDiffer, actual, other)

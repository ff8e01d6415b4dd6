/*
 * Checks the BMP encoder against bytes worked out by hand: header fields are read back
 * little-endian at their fixed offsets, and the pixel bytes are compared whole. Further cases
 * cover a row length that needs no padding and a colour count that does not fit the sides.
 */
#include "BmpFile.h"

#include <gtest/gtest.h>

#include "ByteReaders.h"
#include "ColourValues.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

TEST(EncodeBmp24, HeadersAndPaddedRowsFromTheBottom) {
  // Three pixels a row: 9 bytes, padded to 12.
  const std::vector<Colour> colours = Colours({0x0003E8, 0x123456, 0xFFFFFF,    // top row
                                               0x000000, 0xABCDEF, 0x010203});  // bottom row
  const std::vector<std::uint8_t> file = EncodeBmp24(3, 2, colours, kTestThreads);
  ASSERT_EQ(file.size(), 14u + 40u + 2 * 12u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 10), 54u);  // pixels right after the headers: no colour table
  EXPECT_EQ(Le32(file, 14), 40u);
  EXPECT_EQ(Le32(file, 18), 3u);
  EXPECT_EQ(Le32(file, 22), 2u);  // positive height: bottom-up
  EXPECT_EQ(Le16(file, 26), 1u);
  EXPECT_EQ(Le16(file, 28), 24u);
  EXPECT_EQ(Le32(file, 30), 0u);
  // The image size counts the padding: 2 rows of 12 bytes, not of 9.
  EXPECT_EQ(Le32(file, 34), 24u);
  const std::vector<std::uint8_t> pixels(file.begin() + 54, file.end());
  // A colour's high byte comes first: 0xABCDEF is written AB CD EF.
  const std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0x00, 0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03, 0, 0, 0,  // bottom row first, blue green red
      0x00, 0x03, 0xE8, 0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0, 0, 0};
  EXPECT_EQ(pixels, expected);
}

TEST(EncodeBmp24, RowsOfWholeWordsNeedNoPadding) {
  // 4 pixels take 12 bytes, already a multiple of 4; padding by 4 - 12 % 4 would add a needless 4.
  const std::vector<Colour> colours(4 * 3, Colour(0x00FF00));
  const std::vector<std::uint8_t> file = EncodeBmp24(4, 3, colours, kTestThreads);
  EXPECT_EQ(file.size(), 54u + 3 * 12u);
}

TEST(EncodeBmp24, RefusesAMismatchedPicture) {
  const std::vector<Colour> colours(5);
  EXPECT_THROW(EncodeBmp24(2, 3, colours, kTestThreads), std::invalid_argument);
}

}  // namespace
}  // namespace gyrel

/*
 * Checks a BMP file's headers and exact size, then turns its bottom-up, padded B G R rows into
 * colours from the top row down.
 */
#include "BmpPicture.h"

#include <cstddef>

#include "ByteReaders.h"

Picture DecodeBmp24(const std::vector<std::uint8_t>& file) {
  Picture picture;
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || Le32(file, 14) != 40 || file[28] != 24) return picture;
  picture.width = static_cast<int>(Le32(file, 18));
  picture.height = static_cast<int>(Le32(file, 22));
  // Rows are padded to a multiple of four bytes: a width of 2 gives (6 + 3) / 4 * 4 = 8.
  const std::size_t rowSize = (static_cast<std::size_t>(picture.width) * 3 + 3) / 4 * 4;
  const std::size_t offset = Le32(file, 10);
  if (file.size() != offset + rowSize * picture.height) return Picture{};
  for (int y = 0; y < picture.height; ++y) {
    const std::size_t row = offset + rowSize * (picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at = row + 3 * x;
      picture.colours.push_back(gyrel::Colour(file[at] << 16 | file[at + 1] << 8 | file[at + 2]));
    }
  }
  return picture;
}

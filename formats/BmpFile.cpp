#include "BmpFile.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "RunPieces.h"

namespace gyrel {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kBytesPerPixel = 3;
constexpr std::int32_t kPixelsPerMetre = 3780;  // 96 pixels per inch

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(int width, int height, std::span<const Colour> colours, ThreadBudget threads) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  if (colours.size() != w * h) throw std::invalid_argument("EncodeBmp24: colour count does not match the size");
  const std::size_t rowSize = (w * kBytesPerPixel + 3) / 4 * 4;
  const std::size_t imageSize = rowSize * h;
  const std::size_t fileSize = kFileHeaderSize + kInfoHeaderSize + imageSize;
  if (fileSize > 0xFFFFFFFFu) throw std::length_error("EncodeBmp24: picture too large for a BMP file");

  // The whole file is sized at once and written through a pointer: a
  // push_back per byte costs more than the bytes.
  std::vector<std::uint8_t> out;
  out.reserve(fileSize);
  out.push_back('B');
  out.push_back('M');
  PutLE(out, static_cast<std::uint32_t>(fileSize), 4);
  PutLE(out, 0, 4);  // reserved
  PutLE(out, kFileHeaderSize + kInfoHeaderSize, 4);

  PutLE(out, kInfoHeaderSize, 4);
  PutLE(out, static_cast<std::uint32_t>(width), 4);
  PutLE(out, static_cast<std::uint32_t>(height), 4);  // positive: rows from the bottom up
  PutLE(out, 1, 2);                                    // planes
  PutLE(out, kBytesPerPixel * 8, 2);
  PutLE(out, 0, 4);  // no compression
  PutLE(out, static_cast<std::uint32_t>(imageSize), 4);
  PutLE(out, kPixelsPerMetre, 4);
  PutLE(out, kPixelsPerMetre, 4);
  PutLE(out, 0, 4);  // colours used: no table
  PutLE(out, 0, 4);  // important colours: all

  out.resize(fileSize);
  // Bands of rows on the threads; the padding stays zero from the resize.
  constexpr std::size_t kRowsABand = 64;
  std::uint8_t* const image = out.data() + kFileHeaderSize + kInfoHeaderSize;
  RunPieces(static_cast<int>((h + kRowsABand - 1) / kRowsABand), threads, [&](int band) {
    const std::size_t first = static_cast<std::size_t>(band) * kRowsABand;
    for (std::size_t row = first; row < std::min(h, first + kRowsABand); ++row) {
      const Colour* colour = colours.data() + row * w;
      std::uint8_t* pixel = image + (h - 1 - row) * rowSize;  // from the bottom up
      for (std::size_t x = 0; x < w; ++x, pixel += kBytesPerPixel) {
        pixel[0] = colour[x].Blue();
        pixel[1] = colour[x].Green();
        pixel[2] = colour[x].Red();
      }
    }
  });
  return out;
}

}  // namespace gyrel

#pragma once
// The texts of a PNG file, read by walking its chunks: the pixels are
// passed over, never read or inflated.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "BoundedFileReader.h"
#include "PictureLimits.h"
#include "PngFile.h"

namespace gyrel {

// The bytes are not a readable PNG file, or hold more than a Gyrel picture
// can; what() says what is wrong.
class PngReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the reader takes on: room for every picture Gyrel writes (Software,
// Title and the options text, which a parameter typed at a command line's
// longest makes some hundred KiB at most) and no more, so that no file can
// make it take much memory or time.
struct PngTextLimits {
  // The largest picture gyrel-render draws.
  std::uint32_t maxSide = kMaxPictureSide;
  std::uint64_t maxPixels = kMaxPicturePixels;
  int maxTexts = 32;
  // One text chunk's data, and its text once inflated.
  std::size_t maxTextBytes = std::size_t{1} << 20;
  // Every chunk's header and every text chunk together: the headers of the
  // largest picture's pixel chunks come to some 800 KB.
  std::uint64_t maxBytesRead = std::uint64_t{8} << 20;
};

// Every tEXt, zTXt and iTXt chunk, before and after the pixels, in file
// order; Latin-1 texts are turned into UTF-8. The chunk structure, the
// header and the CRC of every chunk read are checked; the pixel chunks are
// passed over unread. Throws PngReadError (and FileReadError from a file).
std::vector<PngText> ReadPngTexts(std::span<const std::uint8_t> file, const PngTextLimits& limits = {});
std::vector<PngText> ReadPngTexts(const BoundedFileReader& file, const PngTextLimits& limits = {});

// Whether `file` starts with the eight-byte PNG signature.
bool HasPngSignature(std::span<const std::uint8_t> file);

}  // namespace gyrel

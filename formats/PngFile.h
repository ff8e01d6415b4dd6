#pragma once
// PNG files with 8-bit red, green and blue, and text chunks.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gyrel {

// One text chunk: a keyword of 1 to 79 printable Latin-1 characters (no
// leading, trailing or doubled spaces) and its text, both held as UTF-8.
struct PngText {
  std::string keyword;
  std::string text;
  bool operator==(const PngText&) const = default;
};

// `colours` holds width * height values 0x00BBGGRR, row by row from the top.
// The texts are written before the pixels, in the order given: as tEXt when
// they are plain ASCII, else as uncompressed iTXt. Nothing else is written
// (no time of creation), so the same input gives the same bytes.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> colours,
                                    std::span<const PngText> texts = {});

// The bytes are not a readable PNG file; what() says what is wrong.
class PngReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every tEXt, zTXt and iTXt chunk of a whole PNG file, before and after the
// pixels, in file order; Latin-1 texts are turned into UTF-8. The pixels are
// read too, so a damaged file is refused. Throws PngReadError.
std::vector<PngText> ReadPngTexts(std::span<const std::uint8_t> file);

// Whether `file` starts with the eight-byte PNG signature.
bool HasPngSignature(std::span<const std::uint8_t> file);

}  // namespace gyrel

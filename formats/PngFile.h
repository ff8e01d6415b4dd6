#pragma once
// PNG files with 8-bit red, green and blue, and text chunks.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Colour.h"

namespace gyrel {

// One text chunk: a keyword of 1 to 79 printable Latin-1 characters (no
// leading, trailing or doubled spaces) and its text, both held as UTF-8.
struct PngText {
  std::string keyword;
  std::string text;
  bool operator==(const PngText&) const = default;
};

// `colours` holds width * height colours, row by row from the top.
// The texts are written before the pixels, in the order given: as tEXt when
// they are plain ASCII, else as uncompressed iTXt. Nothing else is written
// (no time of creation), so the same input gives the same bytes.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Colour> colours,
                                    std::span<const PngText> texts = {});

// The texts are read back by ReadPngTexts (PngTextReader.h).

}  // namespace gyrel

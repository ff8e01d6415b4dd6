#pragma once
// PNG files of sRGB colours with 8-bit red, green and blue, or 16-bit grey
// or red, green and blue, and text chunks.
//
// The pixels are filtered and deflated in pieces of whole rows on several
// threads: each piece is deflated on its own with the 32 KiB before it as
// its dictionary, and the pieces join into one zlib stream. Where the
// pieces fall depends on the picture alone, never on the threads, so the
// same input gives the same bytes on any machine and at any thread count.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Colour.h"
#include "ThreadBudget.h"

namespace gyrel {

// One text chunk: a keyword of 1 to 79 printable Latin-1 characters (no
// leading, trailing or doubled spaces) and its text, both held as UTF-8.
struct PngText {
  std::string keyword;
  std::string text;
  bool operator==(const PngText&) const = default;
};

// `threads` deflate at once (RunPieces), the calling one among them.
// After the header, the colours are said to be sRGB's: an sRGB chunk of the
// perceptual intent, and gAMA and cHRM of the values sRGB stands for. The
// texts follow, before the pixels, in the order given: as tEXt when they
// are plain ASCII, else as uncompressed iTXt. Nothing else is written (no
// time of creation), so the same input gives the same bytes.
// Throws std::invalid_argument for a size that does not match the pixels
// or a keyword that is none.

// `colours` holds width * height colours, row by row from the top.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Colour> colours, ThreadBudget threads,
                                    std::span<const PngText> texts = {});

// `samples` holds width * height * channels values row by row from the top,
// a pixel's channels together: grey for 1 channel, red, green, blue for 3.
std::vector<std::uint8_t> EncodePng16(int width, int height, int channels, std::span<const std::uint16_t> samples,
                                      ThreadBudget threads, std::span<const PngText> texts = {});

// The texts are read back by ReadPngTexts (PngTextReader.h).

}  // namespace gyrel

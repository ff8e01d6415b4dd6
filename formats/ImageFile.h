#pragma once
// Picture files by format: the one place that knows which encoder writes
// which kind of file.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "PngFile.h"

namespace gyrel {

enum class ImageFormat { Bmp, Png };

// The format a file name asks for by its extension, .bmp or .png in any
// case; nullopt for any other name.
std::optional<ImageFormat> ImageFormatOf(std::string_view fileName);

// `colours` holds width * height colours, row by row from the top.
// BMP is 24-bit and has no place for texts: they are dropped there. Either
// is encoded on `threads`, to the same bytes on any number.
std::vector<std::uint8_t> EncodeImage(ImageFormat format, int width, int height, std::span<const Colour> colours,
                                      ThreadBudget threads, std::span<const PngText> texts = {});

}  // namespace gyrel

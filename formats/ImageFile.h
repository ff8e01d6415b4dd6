#pragma once
// Picture files by format: the one place that knows which encoder writes
// which kind of file, and what each kind can hold. Each format declares its
// extensions, its depths and whether it keeps texts; the rules and messages
// about picture files are made from these declarations.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "PngFile.h"

namespace gyrel {

enum class ImageFormat { Bmp, Png };

// What a format declares of itself.
struct ImageFormatInfo {
  ImageFormat format;
  std::string_view name;                         // as a message names its files: "a PNG file"
  std::span<const std::string_view> extensions;  // in lower case, the usual one first: ".png"
  std::span<const int> depths;                   // the bits a channel it holds, from the fewest: 8, 16
  bool keepsTexts;                               // whether a picture's texts have a place in it
};

// Every format, in the order messages list them: BMP, PNG.
std::span<const ImageFormatInfo> ImageFormats();
const ImageFormatInfo& InfoOf(ImageFormat format);

// The format among `formats` whose extension a file name ends in, in any
// case (the longest where several do); nullopt for any other name.
std::optional<ImageFormat> ImageFormatOf(std::string_view fileName,
                                         std::span<const ImageFormatInfo> formats = ImageFormats());
// That extension as the name spells it ("f-1.PNG": ".PNG"); empty for none.
std::string_view ImageExtensionOf(std::string_view fileName, std::span<const ImageFormatInfo> formats = ImageFormats());
// The formats' extensions as a message lists them: ".bmp or .png".
std::string ImageExtensionList(std::span<const ImageFormatInfo> formats = ImageFormats());

// Why a file of `format` cannot hold `depth` bits a channel, and the
// formats among `formats` (which has `format`) that can: "a BMP file is
// 24-bit; write a .png file". Empty where it can hold them.
std::string DepthFault(ImageFormat format, int depth, std::span<const ImageFormatInfo> formats = ImageFormats());

// `colours` holds width * height colours, row by row from the top. A
// format that keeps no texts drops them. Encoded on `threads`, to the same
// bytes on any number.
std::vector<std::uint8_t> EncodeImage(ImageFormat format, int width, int height, std::span<const Colour> colours,
                                      ThreadBudget threads, std::span<const PngText> texts = {});
// `samples` holds width * height * channels 16-bit values as EncodePng16
// takes them; throws std::invalid_argument (DepthFault) for a format that
// holds no 16 bits a channel.
std::vector<std::uint8_t> EncodeImage16(ImageFormat format, int width, int height, int channels,
                                        std::span<const std::uint16_t> samples, ThreadBudget threads,
                                        std::span<const PngText> texts = {});

}  // namespace gyrel

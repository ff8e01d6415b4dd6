#include "ImageFile.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "BmpFile.h"

namespace gyrel {

std::optional<ImageFormat> ImageFormatOf(std::string_view fileName) {
  std::string lower(fileName);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (lower.ends_with(".bmp")) return ImageFormat::Bmp;
  if (lower.ends_with(".png")) return ImageFormat::Png;
  return std::nullopt;
}

std::vector<std::uint8_t> EncodeImage(ImageFormat format, int width, int height, std::span<const Colour> colours,
                                      ThreadBudget threads, std::span<const PngText> texts) {
  switch (format) {
    case ImageFormat::Png:
      return EncodePng(width, height, colours, threads, texts);
    case ImageFormat::Bmp:
      break;
  }
  return EncodeBmp24(width, height, colours, threads);
}

}  // namespace gyrel

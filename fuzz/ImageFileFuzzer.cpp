// The picture encoders: a picture of any small size and colours, with any
// texts, written as BMP and as PNG and read back, is the same picture (and
// the PNG has the same texts, in order).

#include <png.h>

#include <cstdint>
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "BmpPicture.h"
#include "FuzzCheck.h"
#include "ImageFile.h"
#include "PngFile.h"
#include "PngTextReader.h"

namespace {

using gyrel::fuzz::Check;

Picture ReadPng(std::span<const std::uint8_t> file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    picture.colours.push_back(gyrel::Colour(static_cast<std::uint32_t>(rgb[i + 2]) << 16 | rgb[i + 1] << 8 | rgb[i]));
  }
  return picture;
}

bool Same(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.colours == b.colours;
}

// Latin-1 letters as UTF-8, never a zero: what a text chunk can carry.
std::string TextOf(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    if (b == 0) continue;
    if (b < 0x80) {
      text += static_cast<char>(b);
    } else {
      text += static_cast<char>(0xC0 | b >> 6);
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

}  // namespace

// Input: width and height bytes, a count of texts, then per text a keyword
// choice and a length, then the pixels three bytes each (repeated to fill).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::span<const std::uint8_t> rest(data, size);
  Picture picture;
  picture.width = 1 + rest[0] % 40;
  picture.height = 1 + rest[1] % 40;
  const int textCount = rest[2] % 4;
  rest = rest.subspan(3);
  static const char* const kKeywords[] = {"Title", "Software", "Comment", "Gyrel parameters"};
  std::vector<gyrel::PngText> texts;
  for (int i = 0; i < textCount && rest.size() >= 2; ++i) {
    const std::size_t length = std::min<std::size_t>(rest[1], rest.size() - 2);
    texts.push_back({kKeywords[rest[0] % 4], TextOf(rest.subspan(2, length))});
    rest = rest.subspan(2 + length);
  }
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::size_t at = rest.size() >= 3 ? 3 * (i % (rest.size() / 3)) : 0;
    picture.colours.push_back(gyrel::Colour(rest.size() >= 3 ? rest[at] | rest[at + 1] << 8 | rest[at + 2] << 16 : 0));
  }

  const std::vector<std::uint8_t> bmp = gyrel::EncodeImage(gyrel::ImageFormat::Bmp, picture.width, picture.height,
                                                           picture.colours, gyrel::ThreadBudget(2));
  Check(Same(DecodeBmp24(bmp), picture), "BMP reads back as the picture");

  const std::vector<std::uint8_t> png = gyrel::EncodeImage(gyrel::ImageFormat::Png, picture.width, picture.height,
                                                           picture.colours, gyrel::ThreadBudget(2), texts);
  Check(Same(ReadPng(png), picture), "PNG reads back as the picture");
  Check(gyrel::ReadPngTexts(png) == texts, "PNG reads back with its texts");
  return 0;
}

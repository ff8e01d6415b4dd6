#include "ImageFile.h"

#include <gtest/gtest.h>

#include "BmpFile.h"
#include "ColourValues.h"
#include "FileComparison.h"

namespace gyrel {
namespace {

TEST(ImageFormatOf, GoesByTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    std::optional<ImageFormat> format;
  };
  for (const Case& c : {Case{"a.bmp", ImageFormat::Bmp}, Case{"dir.png/A.BMP", ImageFormat::Bmp},
                        Case{"b.png", ImageFormat::Png}, Case{"b.PnG", ImageFormat::Png}, Case{"c.jpg", std::nullopt},
                        Case{"png", std::nullopt}, Case{"d.png.txt", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(ImageFormatOf(c.name), c.format) << c.name;
  }
}

TEST(EncodeImage, WritesEachFormatWithItsEncoder) {
  const std::vector<Colour> colours = Colours({0x0003E8, 0x123456, 0xFFFFFF, 0x000000});
  const std::vector<PngText> texts = {{"Title", "four pixels"}};
  EXPECT_FILE_BYTES_EQ(EncodeImage(ImageFormat::Bmp, 2, 2, colours, texts), EncodeBmp24(2, 2, colours));
  EXPECT_FILE_BYTES_EQ(EncodeImage(ImageFormat::Png, 2, 2, colours, texts), EncodePng(2, 2, colours, texts));
  EXPECT_FILE_BYTES_NE(EncodeImage(ImageFormat::Png, 2, 2, colours), EncodePng(2, 2, colours, texts));
}

}  // namespace
}  // namespace gyrel

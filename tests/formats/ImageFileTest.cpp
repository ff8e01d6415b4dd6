#include "ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "BmpFile.h"
#include "ColourValues.h"
#include "FileComparison.h"
#include "PngTextReader.h"
#include "TestThreads.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  return upper;
}

// A registry of more formats than today's, for the rules that follow from
// the declarations alone: PNG's encoder stands in for a TIFF format with
// long extensions, one of them of two dots.
constexpr std::string_view kTiffExtensions[] = {".tiff", ".tif", ".ome.tiff"};
constexpr int kTiffDepths[] = {8, 16};
const ImageFormatInfo kWithTiff[] = {
    InfoOf(ImageFormat::Bmp), InfoOf(ImageFormat::Png), {ImageFormat::Png, "TIFF", kTiffExtensions, kTiffDepths, true}};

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

// Each format names itself once, by extensions of its own in lower case,
// holds 8 bits a channel at least, and its files are found by them.
TEST(ImageFormats, DeclareEachFormatOnceByExtensionsOfItsOwn) {
  std::set<ImageFormat> formats;
  std::set<std::string_view> extensions;
  for (const ImageFormatInfo& info : ImageFormats()) {
    SCOPED_TRACE(info.name);
    EXPECT_TRUE(formats.insert(info.format).second);
    EXPECT_EQ(&InfoOf(info.format), &info);
    EXPECT_EQ(Upper(info.name), info.name);
    ASSERT_FALSE(info.extensions.empty());
    for (const std::string_view extension : info.extensions) {
      EXPECT_TRUE(extensions.insert(extension).second) << extension << " is another format's";
      EXPECT_TRUE(extension.size() > 1 && extension[0] == '.') << extension;
      EXPECT_TRUE(std::none_of(extension.begin(), extension.end(), [](unsigned char ch) { return std::isupper(ch); }))
          << extension;
      EXPECT_EQ(ImageFormatOf("picture" + std::string(extension)), info.format) << extension;
      EXPECT_EQ(ImageFormatOf("picture" + Upper(extension)), info.format) << extension;
    }
    ASSERT_FALSE(info.depths.empty());
    EXPECT_EQ(info.depths.front(), 8);
    EXPECT_TRUE(std::is_sorted(info.depths.begin(), info.depths.end()));
  }
  EXPECT_EQ(formats.size(), 2u);
}

// What a format declares is what its encoder does: a format of 16 bits a
// channel writes them, any other refuses; a format that keeps texts gives
// them back, any other writes the same file without them.
TEST(ImageFormats, DeclareWhatTheirEncodersDo) {
  const std::vector<Colour> colours = Colours({0x0003E8, 0x123456, 0xFFFFFF, 0x000000});
  const std::vector<std::uint16_t> samples = {0, 1000, 65535, 257};
  const std::vector<PngText> texts = {{"Title", "four pixels"}};
  for (const ImageFormatInfo& info : ImageFormats()) {
    SCOPED_TRACE(info.name);
    const bool holds16 = std::find(info.depths.begin(), info.depths.end(), 16) != info.depths.end();
    if (holds16) {
      const std::vector<std::uint8_t> file = EncodeImage16(info.format, 2, 2, 1, samples, kTestThreads, texts);
      EXPECT_FILE_BYTES_EQ(file, EncodePng16(2, 2, 1, samples, kTestThreads, texts));
      EXPECT_EQ(info.keepsTexts, ReadPngTexts(file) == texts);
    } else {
      EXPECT_THROW(EncodeImage16(info.format, 2, 2, 1, samples, kTestThreads), std::invalid_argument);
    }
    const std::vector<std::uint8_t> withTexts = EncodeImage(info.format, 2, 2, colours, kTestThreads, texts);
    if (info.keepsTexts) {
      EXPECT_EQ(ReadPngTexts(withTexts), texts);
    } else {
      EXPECT_FILE_BYTES_EQ(withTexts, EncodeImage(info.format, 2, 2, colours, kTestThreads));
    }
  }
}

TEST(EncodeImage, WritesEachFormatWithItsEncoder) {
  const std::vector<Colour> colours = Colours({0x0003E8, 0x123456, 0xFFFFFF, 0x000000});
  const std::vector<PngText> texts = {{"Title", "four pixels"}};
  EXPECT_FILE_BYTES_EQ(EncodeImage(ImageFormat::Bmp, 2, 2, colours, kTestThreads, texts), EncodeBmp24(2, 2, colours, kTestThreads));
  EXPECT_FILE_BYTES_EQ(EncodeImage(ImageFormat::Png, 2, 2, colours, kTestThreads, texts), EncodePng(2, 2, colours, kTestThreads, texts));
  EXPECT_FILE_BYTES_NE(EncodeImage(ImageFormat::Png, 2, 2, colours, kTestThreads), EncodePng(2, 2, colours, kTestThreads, texts));
}

// The words the options say today, made from the declarations.
TEST(ImageFormats, MessagesListTheFormatsThatFit) {
  EXPECT_EQ(ImageExtensionList(), ".bmp or .png");
  EXPECT_EQ(DepthFault(ImageFormat::Bmp, 16), "a BMP file is 24-bit; write a .png file");
  EXPECT_EQ(DepthFault(ImageFormat::Png, 16), "");
  EXPECT_EQ(DepthFault(ImageFormat::Bmp, 8), "");
  EXPECT_EQ(DepthFault(ImageFormat::Png, 8), "");
  EXPECT_EQ(DepthFault(ImageFormat::Png, 32), "a PNG file is 48-bit");
  EXPECT_THROW_MSG(EncodeImage16(ImageFormat::Bmp, 1, 1, 1, std::vector<std::uint16_t>{1}, kTestThreads), std::invalid_argument,
                   "a BMP file is 24-bit; write a .png file");
  // With more formats, every extension and every format that fits.
  EXPECT_EQ(ImageExtensionList(kWithTiff), ".bmp, .png, .tiff, .tif or .ome.tiff");
  EXPECT_EQ(DepthFault(ImageFormat::Bmp, 16, kWithTiff), "a BMP file is 24-bit; write a .png or .tiff file");
}

// The longest extension a name ends in decides, as the name spells it.
TEST(ImageExtensionOf, IsTheLongestExtensionTheNameEndsIn) {
  const struct {
    const char* name;
    const char* extension;
  } kNames[] = {{"frame-1.png", ".png"},
                {"frame-1.PNG", ".PNG"},
                {"a.tiff", ".tiff"},
                {"a.TIF", ".TIF"},
                {"a.ome.tiff", ".ome.tiff"},
                {"a.OME.Tiff", ".OME.Tiff"},
                {"a.ome.tif", ".tif"},
                {"a.tiff.bmp", ".bmp"},
                {"a.jpg", ""},
                {"tiff", ""},
                {"", ""}};
  for (const auto& row : kNames) EXPECT_EQ(ImageExtensionOf(row.name, kWithTiff), row.extension) << row.name;
  EXPECT_EQ(ImageExtensionOf("a.tiff"), "") << "no TIFF format today";
  EXPECT_EQ(ImageFormatOf("a.ome.tiff", kWithTiff), ImageFormat::Png);
  EXPECT_EQ(ImageFormatOf("a.ome.tiff"), std::nullopt);
}

}  // namespace
}  // namespace gyrel

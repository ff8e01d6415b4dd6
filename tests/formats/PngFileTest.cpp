#include "PngFile.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <string>

namespace gyrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// A file taken apart into its chunks: type and the bytes from length to CRC.
struct Chunk {
  std::string type;
  Bytes bytes;
};

std::vector<Chunk> ChunksOf(const Bytes& file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t size = 12 + Be32(file, at);
    chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                      Bytes(file.begin() + at, file.begin() + at + size)});
    at += size;
  }
  return chunks;
}

Bytes FileOf(const std::vector<Chunk>& chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Chunk& chunk : chunks) file.insert(file.end(), chunk.bytes.begin(), chunk.bytes.end());
  return file;
}

Chunk MakeChunk(const std::string& type, const Bytes& data) {
  Chunk chunk{type, {}};
  const auto size = static_cast<std::uint32_t>(data.size());
  chunk.bytes = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                 static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
  chunk.bytes.insert(chunk.bytes.end(), type.begin(), type.end());
  chunk.bytes.insert(chunk.bytes.end(), data.begin(), data.end());
  const uLong crc = crc32(0, chunk.bytes.data() + 4, static_cast<uInt>(chunk.bytes.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
  return chunk;
}

// 0x00BBGGRR values decoded by libpng's own reader.
std::vector<std::uint32_t> DecodeColours(const Bytes& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGB;
  Bytes rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i < rgb.size(); i += 3) colours.push_back(rgb[i + 2] << 16 | rgb[i + 1] << 8 | rgb[i]);
  return colours;
}

const std::vector<std::uint32_t> kColours = {0x0003E8, 0x123456, 0xFFFFFF,  // top row
                                             0x000000, 0xABCDEF, 0x010203};

TEST(EncodePng, HoldsThePixelsRowByRowFromTheTop) {
  const Bytes file = EncodePng(3, 2, kColours);
  int width = 0, height = 0;
  EXPECT_EQ(DecodeColours(file, width, height), kColours);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
}

TEST(EncodePng, WritesTheTextsBeforeThePixelsAndNothingElse) {
  const std::vector<PngText> texts = {{"Software", "gyrel-render 1.0.0"},
                                      {"Title", "Аттрактор"},  // not ASCII: an iTXt chunk
                                      {"gyrel-render options", "-a ' 1.5' -b 2"}};
  const Bytes file = EncodePng(3, 2, kColours, texts);
  std::vector<std::string> types;
  for (const Chunk& chunk : ChunksOf(file)) types.push_back(chunk.type);
  const std::vector<std::string> expected = {"IHDR", "tEXt", "iTXt", "tEXt", "IDAT", "IEND"};
  EXPECT_EQ(types, expected);
  EXPECT_EQ(ReadPngTexts(file), texts);
  EXPECT_EQ(EncodePng(3, 2, kColours, texts), file) << "the same input gives the same bytes";
}

TEST(EncodePng, RefusesAMismatchedPictureOrABadKeyword) {
  EXPECT_THROW(EncodePng(2, 3, std::vector<std::uint32_t>(5)), std::invalid_argument);
  EXPECT_THROW(EncodePng(0, 0, {}), std::invalid_argument);
  for (const std::string& keyword : {std::string(), std::string(80, 'k'), std::string(" lead"), std::string("Заголовок")}) {
    const std::vector<PngText> texts = {{keyword, "text"}};
    EXPECT_THROW(EncodePng(3, 2, kColours, texts), std::invalid_argument) << keyword;
  }
}

TEST(ReadPngTexts, FindsTextsAfterThePixelsAndReadsLatin1) {
  std::vector<Chunk> chunks = ChunksOf(EncodePng(3, 2, kColours, std::vector<PngText>{{"Title", "first"}}));
  ASSERT_EQ(chunks.size(), 4u);
  // After the pixels: a tEXt chunk in Latin-1 and a compressed zTXt one.
  chunks.insert(chunks.end() - 1, MakeChunk("tEXt", {'C', 'a', 'f', 0xE9, 0, 'n', 0xE9}));
  Bytes deflated(64);
  uLongf size = deflated.size();
  const std::string text = "squeezed";
  ASSERT_EQ(compress(deflated.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
  Bytes ztxt = {'Z', 0, 0};
  ztxt.insert(ztxt.end(), deflated.begin(), deflated.begin() + static_cast<long>(size));
  chunks.insert(chunks.end() - 1, MakeChunk("zTXt", ztxt));
  const std::vector<PngText> expected = {{"Title", "first"}, {"Caf\u00e9", "n\u00e9"}, {"Z", "squeezed"}};
  EXPECT_EQ(ReadPngTexts(FileOf(chunks)), expected);
}

TEST(ReadPngTexts, RefusesWhatIsNotAWholePng) {
  const Bytes good = EncodePng(3, 2, kColours, std::vector<PngText>{{"Title", "t"}});
  Bytes damaged = good;
  const std::vector<Chunk> chunks = ChunksOf(good);
  ASSERT_EQ(chunks[2].type, "IDAT");
  damaged[8 + chunks[0].bytes.size() + chunks[1].bytes.size() + 10] ^= 0x55;  // its CRC fails
  const Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Bytes& file : {Bytes(), bmp, Bytes(good.begin(), good.begin() + 8), Bytes(good.begin(), good.end() - 30),
                            damaged}) {
    EXPECT_THROW(ReadPngTexts(file), PngReadError) << file.size();
  }
  EXPECT_FALSE(HasPngSignature(bmp));
  EXPECT_TRUE(HasPngSignature(good));
}

}  // namespace
}  // namespace gyrel

/*
 * Checks the PNG writer from three sides: libpng decodes its files back to pixels, a list of
 * chunks shows what was written and in what order, and ReadPngTexts gives the texts back.
 * DecodeColours uses libpng's simplified reader, while DecodeSamples drives the low-level one to
 * see the depth, colour space and warnings too. For ReadPngTexts, files from EncodePng are split
 * into chunks, some are changed, dropped or added, and FileOf joins them into files that are wrong
 * in a chosen way or lie at a limit. Bad input to the writer should throw std::invalid_argument, a
 * bad file PngReadError.
 */
#include "PngFile.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

#include "ColourValues.h"
#include "FileComparison.h"
#include "PictureComparison.h"
#include "PngChunks.h"
#include "PngTextReader.h"
#include "TestThreads.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

// The colours libpng's own reader decodes, put together by hand.
std::vector<Colour> DecodeColours(const Bytes& file, int& width, int& height) {
  // libpng's simplified reader wants a zeroed structure with its version set. On failure the
  // result is empty and width and height keep the caller's values.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: 3 x 2 pixels of RGB take 18 bytes.
  image.format = PNG_FORMAT_RGB;
  Bytes rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<Colour> colours;
  // Red is the low byte of a Colour and blue the high one: the bytes 0x56, 0x34, 0x12 make
  // 0x123456.
  for (std::size_t i = 0; i < rgb.size(); i += 3) colours.push_back(Colour(rgb[i + 2] << 16 | rgb[i + 1] << 8 | rgb[i]));
  return colours;
}

const std::vector<Colour> kColours = Colours({0x0003E8, 0x123456, 0xFFFFFF,  // top row
                                              0x000000, 0xABCDEF, 0x010203});

TEST(EncodePng, HoldsThePixelsRowByRowFromTheTop) {
  const Bytes file = EncodePng(3, 2, kColours, kTestThreads);
  int width = 0, height = 0;
  // This has to come before the two checks below, since decoding is what sets width and height.
  EXPECT_PICTURE_EQ(DecodeColours(file, width, height), kColours, 3);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 2);
}

TEST(EncodePng, WritesTheColourSpaceAndTheTextsBeforeThePixelsAndNothingElse) {
  const std::vector<PngText> texts = {{"Software", "gyrel-render 1.0.0"},
                                      {"Title", "Аттрактор"},  // not ASCII: an iTXt chunk
                                      {"gyrel-render options", "-a ' 1.5' -b 2"}};
  // The text chunks follow the order of the texts given, which is why the iTXt one stands between
  // two tEXt ones in the expected list.
  const Bytes file = EncodePng(3, 2, kColours, kTestThreads, texts);
  const std::vector<std::string> expected = {"IHDR", "sRGB", "gAMA", "cHRM", "tEXt", "iTXt", "tEXt", "IDAT", "IEND"};
  EXPECT_EQ(ChunkTypesOf(file), expected);
  EXPECT_EQ(ReadPngTexts(file), texts);
  EXPECT_FILE_BYTES_EQ(EncodePng(3, 2, kColours, kTestThreads, texts), file) << "the same input gives the same bytes";
}

TEST(EncodePng, RefusesAMismatchedPictureOrABadKeyword) {
  // Six pixels are asked for and five colours given. The next line has a count that fits, 0 for 0
  // x 0, so there it is the empty size that is refused.
  EXPECT_THROW(EncodePng(2, 3, std::vector<Colour>(5), kTestThreads), std::invalid_argument);
  EXPECT_THROW(EncodePng(0, 0, {}, kTestThreads), std::invalid_argument);
  // A PNG keyword is 1 to 79 bytes of Latin-1 with no space in front. These are an empty one, one
  // a byte too long, one with a leading space and one in Cyrillic, which Latin-1 cannot spell.
  for (const std::string& keyword : {std::string(), std::string(80, 'k'), std::string(" lead"), std::string("Заголовок")}) {
    const std::vector<PngText> texts = {{keyword, "text"}};
    EXPECT_THROW(EncodePng(3, 2, kColours, kTestThreads, texts), std::invalid_argument) << keyword;
  }
}

// What libpng's own reader finds in a file: its size, depth and colour
// type, its samples as they are (no gamma, no expansion), the colour space
// it is told, and what it warns of.
struct Decoded {
  int width = 0, height = 0, depth = 0, colourType = -1;
  std::vector<std::uint16_t> samples;
  int srgbIntent = -1;  // -1: no sRGB chunk
  // Fixed-point values are the real ones times 100000, here and in the chromaticities: 0.45455 is
  // held as 45455.
  png_fixed_point gamma = 0;
  std::array<png_fixed_point, 8> chromaticities{};  // white, red, green, blue: x, y
  bool iccProfile = false;
  std::vector<std::string> warnings;
};

// Reads the file from memory through a callback and collects libpng's warnings instead of printing
// them. A file libpng gives up on comes back as a default Decoded with a single warning, so the
// callers' comparisons fail rather than the process ending.
Decoded DecodeSamples(const Bytes& file) {
  struct Reading {
    const Bytes* file;
    // Reading starts behind the 8-byte signature. It has to agree with png_set_sig_bytes below,
    // which tells libpng that those bytes are already consumed.
    std::size_t at = 8;
  } reading{&file};
  Decoded decoded;
  // The error pointer carries the list the warning callback adds to. The null error handler leaves
  // libpng's own in place, which jumps to the setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoded.warnings, nullptr,
                                           [](png_structp p, png_const_charp message) {
                                             static_cast<std::vector<std::string>*>(png_get_error_ptr(p))->push_back(message);
                                           });
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  std::vector<png_byte> pixels;
  // Errors from here on come back to this point by longjmp. Locals changed in between then have
  // indeterminate values, so the result is a new Decoded and not the half-filled one. The vectors
  // are declared above, so that no jump passes over the construction of one.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    Decoded unread;
    unread.warnings = {"libpng could not read the file"};
    return unread;
  }
  png_set_read_fn(png, &reading, [](png_structp p, png_bytep into, png_size_t length) {
    auto* r = static_cast<Reading*>(png_get_io_ptr(p));
    // png_error does not return, so a read past the end of the file never reaches the copy.
    if (r->at + length > r->file->size()) png_error(p, "short");
    std::copy_n(r->file->begin() + static_cast<long>(r->at), length, into);
    r->at += length;
  });
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  // The intent is set only if the file has the information; otherwise srgbIntent stays at -1.
  if (int intent = -1; png_get_sRGB(png, info, &intent) == PNG_INFO_sRGB) decoded.srgbIntent = intent;
  png_get_gAMA_fixed(png, info, &decoded.gamma);
  auto& xy = decoded.chromaticities;
  png_get_cHRM_fixed(png, info, &xy[0], &xy[1], &xy[2], &xy[3], &xy[4], &xy[5], &xy[6], &xy[7]);
  decoded.iccProfile = png_get_valid(png, info, PNG_INFO_iCCP) != 0;
  decoded.width = static_cast<int>(png_get_image_width(png, info));
  decoded.height = static_cast<int>(png_get_image_height(png, info));
  decoded.depth = png_get_bit_depth(png, info);
  decoded.colourType = png_get_color_type(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Sized before the row pointers are taken, since a later resize could move the bytes they point
  // to. No transformation is asked of libpng, so rowBytes is that of the samples as stored.
  pixels.resize(rowBytes * static_cast<std::size_t>(decoded.height));
  for (int y = 0; y < decoded.height; ++y) rows.push_back(pixels.data() + rowBytes * static_cast<std::size_t>(y));
  png_read_image(png, rows.data());
  // Reads on to IEND, so that warnings about chunks after the pixels are collected too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The step is one byte or two, so this holds for depths of 8 and 16 only; a smaller depth would
  // give a step of 0. PNG stores 16-bit samples high byte first: 0x03, 0xE8 is 1000.
  for (std::size_t i = 0; i < pixels.size(); i += decoded.depth / 8) {
    decoded.samples.push_back(decoded.depth == 16 ? static_cast<std::uint16_t>(pixels[i] << 8 | pixels[i + 1]) : pixels[i]);
  }
  return decoded;
}

// Samples with flat runs, ramps and noise, so that every filter is chosen
// somewhere; at most `top`.
std::vector<std::uint16_t> Samples(std::size_t count, std::uint32_t top) {
  std::vector<std::uint16_t> samples(count);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps at 2^32, and the start value is fixed, so every run gets the same
    // samples. The generator moves on in the flat and ramp regions too, which makes the noise
    // depend on the index alone.
    noise = noise * 1103515245 + 12345;
    // Runs of 4099 samples take turns: 0 to 4098 are flat, 4099 to 8197 a ramp, 8198 to 12296
    // noise, then flat again. A picture of up to 4099 samples is therefore all zeros.
    const std::size_t region = i / 4099 % 3;
    const std::uint32_t value = region == 0 ? 0 : region == 1 ? static_cast<std::uint32_t>(i * 37) : noise >> 9;
    // The remainder keeps the value within `top`: for 0xFF the ramp's first value, 4099 * 37 =
    // 151663, becomes 111.
    samples[i] = static_cast<std::uint16_t>(value % (top + 1));
  }
  return samples;
}

TEST(EncodePng, GivesTheSameBytesAtAnyThreadCountAndLibpngReadsThemBack) {
  struct Case {
    int width, height, depth, channels;
  };
  // The larger ones fall into several pieces, the narrow ones with many
  // rows before each piece's start.
  const Case cases[] = {{1, 1, 8, 3},  {1, 1, 16, 1},    {1, 1, 16, 3},     {7, 5, 16, 1},
                        {301, 300, 8, 3}, {1000, 70, 16, 3}, {2, 60000, 8, 3}, {5, 60001, 16, 1}};
  const std::vector<PngText> texts = {{"Title", "Аттрактор"}, {"Software", "gyrel-render"}};
  for (const Case& c : cases) {
    const std::size_t pixels = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    const std::vector<std::uint16_t> samples = Samples(pixels * static_cast<std::size_t>(c.channels),
                                                       c.depth == 8 ? 0xFF : 0xFFFF);
    std::vector<Colour> colours(pixels);
    // The 8-bit cases all have three channels, which the index 3 * i relies on. For 16 bits the
    // colours stay unset, as the encoder is given the samples directly.
    for (std::size_t i = 0; i < colours.size() && c.depth == 8; ++i) {
      colours[i] = Colour::FromRgb(static_cast<std::uint8_t>(samples[3 * i]), static_cast<std::uint8_t>(samples[3 * i + 1]),
                                   static_cast<std::uint8_t>(samples[3 * i + 2]));
    }
    const auto encode = [&](int threads) {
      return c.depth == 8 ? EncodePng(c.width, c.height, colours, ThreadBudget(threads), texts)
                          : EncodePng16(c.width, c.height, c.channels, samples, ThreadBudget(threads), texts);
    };
    // The file made with one thread is the reference for the other thread counts, and the only one
    // decoded: the others are compared with it byte for byte.
    const Bytes file = encode(1);
    EXPECT_FILE_BYTES_EQ(encode(2), file) << c.width << "x" << c.height;
    EXPECT_FILE_BYTES_EQ(encode(7), file) << c.width << "x" << c.height;
    const Decoded decoded = DecodeSamples(file);
    EXPECT_EQ(decoded.width, c.width);
    EXPECT_EQ(decoded.height, c.height);
    EXPECT_EQ(decoded.depth, c.depth);
    EXPECT_EQ(decoded.colourType, c.channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB);
    EXPECT_TRUE(decoded.samples == samples) << c.width << "x" << c.height << " decodes to other samples";
    EXPECT_EQ(decoded.srgbIntent, PNG_sRGB_INTENT_PERCEPTUAL) << c.width << "x" << c.height;
    EXPECT_EQ(decoded.warnings, std::vector<std::string>{}) << c.width << "x" << c.height;
    const std::vector<std::string> types = ChunkTypesOf(file);
    // The colour space and the texts before the pixels, whatever pieces the
    // pixels fall into.
    ASSERT_GE(types.size(), 8u);
    // The size checked above keeps these iterators in range: six leading chunks, at least one IDAT
    // and IEND. The Cyrillic title comes first, hence iTXt before tEXt.
    EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + 6),
              (std::vector<std::string>{"IHDR", "sRGB", "gAMA", "cHRM", "iTXt", "tEXt"}));
    EXPECT_EQ(types.back(), "IEND");
    // all_of is true for an empty range, so it is the size check above that makes sure there is an
    // IDAT at all.
    EXPECT_TRUE(std::all_of(types.begin() + 6, types.end() - 1, [](const std::string& t) { return t == "IDAT"; }));
    EXPECT_EQ(ReadPngTexts(file), texts);
  }
}

// Every picture says its colours are sRGB's, 8-bit or 16-bit, grey or RGB,
// with texts or none: an sRGB chunk of the perceptual intent right after the
// header (before the pixels, and with no palette or ICC profile for it to
// contradict), then gAMA and cHRM of the values sRGB stands for, which
// libpng takes without a warning that they disagree with it.
TEST(EncodePng, SaysItsColoursAreSrgbAfterTheHeader) {
  const std::vector<PngText> texts = {{"Title", "t"}};
  // One sample a pixel for grey and three for RGB: 3 x 2 pixels take 6 and 18.
  const std::vector<std::uint16_t> grey = Samples(6, 0xFFFF), rgb = Samples(18, 0xFFFF);
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {{"8-bit RGB", EncodePng(3, 2, kColours, kTestThreads)},
               {"8-bit RGB with a text", EncodePng(3, 2, kColours, kTestThreads, texts)},
               {"16-bit grey", EncodePng16(3, 2, 1, grey, kTestThreads, texts)},
               {"16-bit RGB", EncodePng16(3, 2, 3, rgb, kTestThreads)}};
  // Chunk integers are four bytes, high byte first, and hold the value times 100000.
  const Bytes gamma = {0x00, 0x00, 0xB1, 0x8F};  // 45455
  const Bytes chromaticities = {0x00, 0x00, 0x7A, 0x26, 0x00, 0x00, 0x80, 0x84,   // white 0.3127, 0.3290
                                0x00, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x80, 0xE8,   // red 0.64, 0.33
                                0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0xEA, 0x60,   // green 0.30, 0.60
                                0x00, 0x00, 0x3A, 0x98, 0x00, 0x00, 0x17, 0x70};  // blue 0.15, 0.06
  for (const auto& c : cases) {
    const std::vector<Chunk> chunks = ChunksOf(c.file);
    ASSERT_GE(chunks.size(), 6u) << c.what;
    // Position 0 is the header, so these three fix the order as well as the contents.
    EXPECT_EQ(chunks[1].bytes, MakeChunk("sRGB", {PNG_sRGB_INTENT_PERCEPTUAL}).bytes) << c.what;
    EXPECT_EQ(chunks[2].bytes, MakeChunk("gAMA", gamma).bytes) << c.what;
    EXPECT_EQ(chunks[3].bytes, MakeChunk("cHRM", chromaticities).bytes) << c.what;
    const std::vector<std::string> types = ChunkTypesOf(c.file);
    EXPECT_EQ(std::count(types.begin(), types.end(), "sRGB"), 1) << c.what;
    EXPECT_LT(std::find(types.begin(), types.end(), "cHRM"), std::find(types.begin(), types.end(), "IDAT")) << c.what;
    EXPECT_EQ(std::count(types.begin(), types.end(), "PLTE"), 0) << c.what;
    EXPECT_EQ(std::count(types.begin(), types.end(), "iCCP"), 0) << c.what;

    const Decoded decoded = DecodeSamples(c.file);
    // The same values once more as libpng understands them, which shows that a reader other than
    // the tests' own chunk splitter finds them.
    EXPECT_EQ(decoded.srgbIntent, PNG_sRGB_INTENT_PERCEPTUAL) << c.what;
    EXPECT_EQ(decoded.gamma, 45455) << c.what;
    EXPECT_EQ(decoded.chromaticities,
              (std::array<png_fixed_point, 8>{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}))
        << c.what;
    EXPECT_FALSE(decoded.iccProfile) << c.what;
    EXPECT_EQ(decoded.warnings, std::vector<std::string>{}) << c.what;
  }
}

TEST(EncodePng16, RefusesAMismatchedPicture) {
  // The eight samples fit 2 x 2 x 2, so it is the channel count of 2 that is refused. The next
  // line has 4 samples where 12 are needed, and the last an empty width whose sample count does
  // fit.
  EXPECT_THROW(EncodePng16(2, 2, 2, std::vector<std::uint16_t>(8), kTestThreads), std::invalid_argument);
  EXPECT_THROW(EncodePng16(2, 2, 3, std::vector<std::uint16_t>(4), kTestThreads), std::invalid_argument);
  EXPECT_THROW(EncodePng16(0, 1, 1, {}, kTestThreads), std::invalid_argument);
}

TEST(ReadPngTexts, FindsTextsAfterThePixelsAndReadsLatin1) {
  std::vector<Chunk> chunks =
      ChunksOf(EncodePng(3, 2, kColours, kTestThreads, std::vector<PngText>{{"Title", "first"}}));
  // The insertions below go in front of the last chunk, which puts them after the pixels only if
  // that chunk is IEND.
  ASSERT_EQ(chunks.back().type, "IEND");
  // After the pixels: a tEXt chunk in Latin-1 and a compressed zTXt one.
  chunks.insert(chunks.end() - 1, MakeChunk("tEXt", {'C', 'a', 'f', 0xE9, 0, 'n', 0xE9}));
  Bytes deflated(64);
  // compress takes the room in the buffer from size and leaves the number of bytes written there,
  // so only that many are copied into the chunk. Eight characters need far less than the 64 bytes
  // given.
  uLongf size = deflated.size();
  const std::string text = "squeezed";
  ASSERT_EQ(compress(deflated.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
  // A zTXt chunk is the keyword, a zero byte, the compression method, where 0 is deflate, and then
  // the zlib data.
  Bytes ztxt = {'Z', 0, 0};
  ztxt.insert(ztxt.end(), deflated.begin(), deflated.begin() + static_cast<long>(size));
  chunks.insert(chunks.end() - 1, MakeChunk("zTXt", ztxt));
  // The texts come in file order, those before the pixels first. The Latin-1 byte 0xE9 is expected
  // back as U+00E9 in the literals' encoding, not as the raw byte.
  const std::vector<PngText> expected = {{"Title", "first"}, {"Caf\u00e9", "n\u00e9"}, {"Z", "squeezed"}};
  EXPECT_EQ(ReadPngTexts(FileOf(chunks)), expected);
}

TEST(ReadPngTexts, RefusesWhatIsNotAWholePng) {
  const Bytes good = EncodePng(3, 2, kColours, kTestThreads, std::vector<PngText>{{"Title", "t"}});
  std::vector<Chunk> all = ChunksOf(good);
  // The header, the text, the pixels and the end, around which the files
  // below are made.
  const std::vector<Chunk> chunks = {all.front(), FirstOfType(all, "tEXt"), FirstOfType(all, "IDAT"), all.back()};
  // The chunks picked out above are copies, so damaging `all` here leaves them whole for the files
  // below.
  for (Chunk& chunk : all) {
    if (chunk.type == "tEXt") chunk.bytes[10] ^= 0x55;  // the text's CRC fails
  }
  const Bytes damaged = FileOf(all);
  Bytes badHeader = good;
  // Behind 8 bytes of signature, 4 of length and 4 of type the width starts at byte 16. Byte 18 is
  // its third, so the flipped bit turns a width of 3 into 259, a size that is plausible in itself:
  // only the CRC tells.
  badHeader[8 + 10] ^= 0x01;  // the width, under the header's CRC
  const Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
  // The fourth file lacks its last 30 bytes. IEND takes 12 of them, so the cut falls inside the
  // pixels' chunk. The files joined from chunks are whole in their framing, so each has to be
  // refused for what its chunks hold or how they are ordered.
  for (const Bytes& file :
       {Bytes(), bmp, Bytes(good.begin(), good.begin() + 8), Bytes(good.begin(), good.end() - 30), damaged, badHeader,
        FileOf({chunks[1], chunks[0], chunks[2], chunks[3]}),                         // the header not first
        FileOf({chunks[0], chunks[1], chunks[3]}),                                    // no pixels
        FileOf({chunks[0], MakeChunk("t3Xt", {'k', 0}), chunks[2], chunks[3]}),       // no type
        FileOf({chunks[0], MakeChunk("tEXt", {'k', 'e', 'y'}), chunks[2], chunks[3]}),  // no separator
        FileOf({chunks[0], MakeChunk("tEXt", {0, 't'}), chunks[2], chunks[3]}),         // no keyword
        FileOf({chunks[0], MakeChunk("zTXt", {'k', 0, 0, 'x', 'y'}), chunks[2], chunks[3]}),  // no zlib data
        FileOf({chunks[0], MakeChunk("zTXt", {'k', 0, 1, 0x78, 0x9C, 3, 0}), chunks[2], chunks[3]}),  // method 1
        FileOf({chunks[0], MakeChunk("iTXt", {'k', 0, 2, 0, 0, 0, 't'}), chunks[2], chunks[3]})}) {  // flag 2
    EXPECT_THROW(ReadPngTexts(file), PngReadError) << file.size();
  }
  EXPECT_FALSE(HasPngSignature(bmp));
  EXPECT_TRUE(HasPngSignature(good));
}

// Files made to cost a reader memory or time: each is refused, having read
// no more than the limits allow, and says which limit it passes.
TEST(ReadPngTexts, RefusesWhatPassesAGyrelPicturesLimits) {
  const std::vector<Chunk> chunks = ChunksOf(EncodePng(3, 2, kColours, kTestThreads));
  const Chunk& header = chunks.front();
  const Chunk& pixels = FirstOfType(chunks, "IDAT");
  const Chunk& end = chunks.back();
  // One byte more than 1 MiB, 1048577. Stored uncompressed behind the two bytes of keyword and
  // separator it makes a chunk of 1048579, the number its fault names.
  const std::string megabyteAndOne((1 << 20) + 1, 'x');
  std::vector<Chunk> manyTexts = {header};
  // Each text inflates to 64 KiB, well within what one text may have, so it is their number that
  // is refused.
  for (int i = 0; i < 100; ++i) manyTexts.push_back(CompressedTextChunk("Comment", std::string(1 << 16, 'a')));
  manyTexts.insert(manyTexts.end(), {pixels, end});
  Bytes tooLong = {'k', 0};
  tooLong.insert(tooLong.end(), megabyteAndOne.begin(), megabyteAndOne.end());
  // Many chunks of no interest, whose headers alone pass a small budget.
  std::vector<Chunk> manyChunks = {header};
  // An empty chunk still takes 12 bytes, 8 of them length and type, so the headers of a hundred
  // come to 800 bytes, past the 500 allowed below. The one text lies behind them and the pixels,
  // so a reader has to get through them all to reach it.
  for (int i = 0; i < 100; ++i) manyChunks.push_back(MakeChunk("prVt", {}));
  manyChunks.insert(manyChunks.end(), {pixels, MakeChunk("tEXt", {'k', 0, 't'}), end});
  struct Case {
    const char* what;
    Bytes file;
    // Empty braces leave the limits at their defaults; the last case lowers maxBytesRead alone.
    PngTextLimits limits;
    const char* fault;
  };
  // The claiming chunk declares 2147483632 bytes but holds two, and the fault expected names the
  // length, not the end of the file. The two sizes test separate rules: 65535x65535 keeps each
  // side in range and has too many pixels, while 65536x1 has few pixels and a side one too long.
  const Case cases[] = {
      {"100 compressed texts", FileOf(manyTexts), {}, "more than 32 text chunks"},
      {"a text of 2^31 - 16 bytes declared", FileOf({header, ClaimingChunk("tEXt", 0x7FFFFFF0, {'k', 0}), end}), {},
       "a text chunk of 2147483632 bytes"},
      {"a text past 1 MiB", FileOf({header, MakeChunk("tEXt", tooLong), pixels, end}), {}, "a text chunk of 1048579"},
      {"a text that inflates past 1 MiB", FileOf({header, CompressedTextChunk("k", megabyteAndOne), pixels, end}), {},
       "inflates to more than 1048576 bytes"},
      {"65535x65535", FileOf({HeaderChunk(65535, 65535), pixels, end}), {}, "65535x65535 pixels"},
      {"a side past 65535", FileOf({HeaderChunk(65536, 1), pixels, end}), {}, "65536x1 pixels"},
      {"past the bytes read", FileOf(manyChunks), {.maxBytesRead = 500}, "past the first 500 bytes"},
  };
  for (const Case& c : cases) {
    // The text of the fault is checked as well as its type, since a file refused for some other
    // reason would throw the same type.
    EXPECT_THROW_MSG_HAS(ReadPngTexts(c.file, c.limits), PngReadError, c.fault) << c.what;
  }
  // Up to the limits, all is read.
  EXPECT_EQ(ReadPngTexts(FileOf(manyChunks)).size(), 1u);
  // The largest accepted values together: 32 texts of exactly 1 MiB once inflated, in a picture of
  // 16384 x 16384.
  std::vector<Chunk> textsAtTheLimit = {HeaderChunk(16384, 16384)};
  for (int i = 0; i < 32; ++i) textsAtTheLimit.push_back(CompressedTextChunk("Comment", std::string(1 << 20, 'a')));
  textsAtTheLimit.insert(textsAtTheLimit.end(), {pixels, end});
  EXPECT_EQ(ReadPngTexts(FileOf(textsAtTheLimit)).size(), 32u);
}

// The pixels are passed over: a picture of the largest size that holds no
// pixels worth the name still gives its texts.
TEST(ReadPngTexts, PassesOverThePixels) {
  const std::vector<Chunk> chunks = ChunksOf(EncodePng(3, 2, kColours, kTestThreads));
  // The header claims 2^28 pixels and the IDAT holds eight bytes that are not zlib data. Text B
  // lies behind them, so it is found only by a reader that steps over the chunk without inflating
  // it.
  const Bytes file = FileOf({HeaderChunk(16384, 16384), MakeChunk("tEXt", {'A', 0, 'a'}),
                             MakeChunk("IDAT", {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}),
                             MakeChunk("tEXt", {'B', 0, 'b'}), chunks.back()});
  const std::vector<PngText> expected = {{"A", "a"}, {"B", "b"}};
  EXPECT_EQ(ReadPngTexts(file), expected);
}

}  // namespace
}  // namespace gyrel

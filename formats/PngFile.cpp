#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "RunPieces.h"
#include "PngChunkLayout.h"

namespace gyrel {
namespace {

using namespace png_layout;

// IHDR's colour types, and the one filter method's five filters.
constexpr std::uint8_t kGrey = 0, kRgb = 2;
constexpr int kFilters = 5;
// Deflate looks back at most 32 KiB: a piece given them as its dictionary
// compresses as if it were not cut off.
constexpr std::size_t kWindowBytes = std::size_t{1} << 15;
// Pieces of at least this much filtered data (whole rows): big enough that
// a piece's start costs little, small enough that a picture of 1920x1080
// gives every thread work.
constexpr std::size_t kPieceBytes = std::size_t{1} << 18;
// The zlib header of a 32 KiB window and the default level; the stream
// ends with the Adler-32 of all the filtered data.
constexpr std::array<std::uint8_t, 2> kZlibHeader = {0x78, 0x9C};

// The colours are sRGB's: the palettes are sRGB colours, and so are the
// window's. The sRGB chunk says so to a viewer that manages colour, with
// the perceptual intent, the one for pictures: every colour lies inside
// sRGB already, and mapped into a smaller gamut (a printer's) the ramps of
// a palette keep their steps rather than being clipped. gAMA and cHRM
// carry the values sRGB stands for, as the PNG standard asks beside it, for
// a viewer that knows only those; one that knows sRGB passes them over.
constexpr std::uint8_t kPerceptual = 0;
constexpr std::uint32_t kSrgbGamma = 45455;  // 1 / 2.2, times 100000
// White point, then red, green and blue: x and y, times 100000 (BT.709).
constexpr std::array<std::uint32_t, 8> kSrgbChromaticities = {31270, 32900, 64000, 33000,
                                                              30000, 60000, 15000, 6000};
constexpr std::size_t kColourChunkBytes = 1 + 4 + 4 * kSrgbChromaticities.size();

// The unfiltered bytes of the picture, a row at a time.
struct RawPicture {
  int width = 0, height = 0;
  std::uint8_t depth = 8, colourType = kRgb;
  std::size_t rowBytes = 0, pixelBytes = 0;
  std::function<void(int y, std::uint8_t* row)> fillRow;
};

std::uint8_t Paeth(int left, int up, int upLeft) {
  const int guess = left + up - upLeft;
  const int toLeft = std::abs(guess - left), toUp = std::abs(guess - up), toUpLeft = std::abs(guess - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(toUp <= toUpLeft ? up : upLeft);
}

// Appends the row filtered as libpng chooses by default: of the five
// filters, the one whose bytes, taken as signed, sum to the least in size.
void AppendFiltered(const RawPicture& picture, const std::uint8_t* row, const std::uint8_t* above,
                    std::array<std::vector<std::uint8_t>, kFilters>& trial, std::vector<std::uint8_t>& out) {
  const std::size_t bpp = picture.pixelBytes, n = picture.rowBytes;
  for (std::size_t i = 0; i < n; ++i) {
    const int left = i >= bpp ? row[i - bpp] : 0, up = above[i], upLeft = i >= bpp ? above[i - bpp] : 0;
    trial[0][i] = row[i];
    trial[1][i] = static_cast<std::uint8_t>(row[i] - left);
    trial[2][i] = static_cast<std::uint8_t>(row[i] - up);
    trial[3][i] = static_cast<std::uint8_t>(row[i] - (left + up) / 2);
    trial[4][i] = static_cast<std::uint8_t>(row[i] - Paeth(left, up, upLeft));
  }
  int best = 0;
  std::uint64_t bestSum = UINT64_MAX;
  for (int filter = 0; filter < kFilters; ++filter) {
    std::uint64_t sum = 0;
    for (const std::uint8_t byte : trial[filter]) sum += byte < 128 ? byte : 256 - byte;
    if (sum < bestSum) best = filter, bestSum = sum;
  }
  out.push_back(static_cast<std::uint8_t>(best));
  out.insert(out.end(), trial[best].begin(), trial[best].end());
}

// Rows [first, end) filtered, each after its filter's byte.
std::vector<std::uint8_t> FilterRows(const RawPicture& picture, int first, int end) {
  std::vector<std::uint8_t> row(picture.rowBytes), above(picture.rowBytes, 0);
  std::array<std::vector<std::uint8_t>, kFilters> trial;
  for (auto& buffer : trial) buffer.resize(picture.rowBytes);
  if (first > 0) picture.fillRow(first - 1, above.data());
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(end - first) * (picture.rowBytes + 1));
  for (int y = first; y < end; ++y) {
    picture.fillRow(y, row.data());
    AppendFiltered(picture, row.data(), above.data(), trial, out);
    std::swap(row, above);
  }
  return out;
}

struct Piece {
  std::vector<std::uint8_t> deflated;
  uLong crc = 0;  // of the deflated bytes, for their chunk's CRC
  uLong adler = 0;
  std::size_t plainBytes = 0;
};

// A piece of rows deflated raw, primed with the 32 KiB before it; all but
// the last end on a byte with an empty stored block, so the next follows.
Piece DeflatePiece(const RawPicture& picture, int first, int end, bool last) {
  const std::vector<std::uint8_t> plain = FilterRows(picture, first, end);
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK) throw std::bad_alloc();
  if (first > 0) {
    const int windowRows = static_cast<int>((kWindowBytes + picture.rowBytes) / (picture.rowBytes + 1));
    const std::vector<std::uint8_t> before = FilterRows(picture, std::max(0, first - windowRows), first);
    const std::size_t take = std::min(before.size(), kWindowBytes);
    deflateSetDictionary(&stream, before.data() + (before.size() - take), static_cast<uInt>(take));
  }
  Piece piece;
  piece.deflated.resize(deflateBound(&stream, plain.size()) + 16);
  stream.next_in = const_cast<Bytef*>(plain.data());
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = piece.deflated.data();
  stream.avail_out = static_cast<uInt>(piece.deflated.size());
  const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
  piece.deflated.resize(piece.deflated.size() - stream.avail_out);
  piece.deflated.shrink_to_fit();  // all pieces are held till the file is put together
  deflateEnd(&stream);
  if (!done) throw std::runtime_error("EncodePng: the pixels could not be deflated");
  piece.crc = crc32_z(crc32(0, nullptr, 0), piece.deflated.data(), piece.deflated.size());
  piece.adler = adler32_z(adler32(0, nullptr, 0), plain.data(), plain.size());
  piece.plainBytes = plain.size();
  return piece;
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return ch < 0x80; });
}

// Printable ASCII, 1 to 79 characters, no space at either end or doubled.
bool IsKeyword(const std::string& keyword) {
  const bool printable =
      std::all_of(keyword.begin(), keyword.end(), [](unsigned char ch) { return ch >= 0x20 && ch < 0x7F; });
  return printable && !keyword.empty() && keyword.size() <= kMaxKeyword && keyword.front() != ' ' &&
         keyword.back() != ' ' && keyword.find("  ") == std::string::npos;
}

// Before the texts, and so before the pixels, as the standard places them.
void AppendColourSpace(std::vector<std::uint8_t>& out) {
  const std::array<std::uint8_t, 1> intent = {kPerceptual};
  AppendChunk(out, "sRGB", intent);
  std::vector<std::uint8_t> data;
  AppendBigEndian32(data, kSrgbGamma);
  AppendChunk(out, "gAMA", data);
  data.clear();
  for (const std::uint32_t value : kSrgbChromaticities) AppendBigEndian32(data, value);
  AppendChunk(out, "cHRM", data);
}

void AppendText(std::vector<std::uint8_t>& out, const PngText& text) {
  std::vector<std::uint8_t> data(text.keyword.begin(), text.keyword.end());
  data.push_back(0);
  const bool ascii = IsAscii(text.text);
  if (!ascii) {
    // Not compressed, no language tag and no translated keyword.
    const std::array<std::uint8_t, 4> fields = {0, kZlib, 0, 0};
    data.insert(data.end(), fields.begin(), fields.end());
  }
  data.insert(data.end(), text.text.begin(), text.text.end());
  AppendChunk(out, ascii ? "tEXt" : "iTXt", data);
}

std::vector<std::uint8_t> Encode(const RawPicture& picture, std::span<const PngText> texts, ThreadBudget threads) {
  for (const PngText& text : texts) {
    if (!IsKeyword(text.keyword)) throw std::invalid_argument("EncodePng: '" + text.keyword + "' is not a keyword");
    if (text.keyword.size() + text.text.size() + 5 > kMaxChunkLength) {
      throw std::invalid_argument("EncodePng: a text is too long");
    }
  }
  const int rowsAPiece = static_cast<int>(std::max<std::size_t>(1, kPieceBytes / (picture.rowBytes + 1)));
  const int pieceCount = (picture.height - 1) / rowsAPiece + 1;
  std::vector<Piece> pieces(static_cast<std::size_t>(pieceCount));
  RunPieces(pieceCount, threads, [&](int i) {
    const int first = i * rowsAPiece;
    pieces[static_cast<std::size_t>(i)] =
        DeflatePiece(picture, first, std::min(picture.height, first + rowsAPiece), i == pieceCount - 1);
  });

  // The file is sized once: the pixels' chunks are most of it.
  std::size_t fileBytes = kSignature.size() + 6 * (kLengthBytes + kTypeBytes + kCrcBytes) + kHeaderLength +
                          kColourChunkBytes + kZlibHeader.size() + 4;
  for (const PngText& text : texts) {
    fileBytes += kLengthBytes + kTypeBytes + kCrcBytes + text.keyword.size() + 5 + text.text.size();
  }
  for (const Piece& piece : pieces) fileBytes += kLengthBytes + kTypeBytes + kCrcBytes + piece.deflated.size();
  std::vector<std::uint8_t> out;
  out.reserve(fileBytes);
  out.assign(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  AppendBigEndian32(header, static_cast<std::uint32_t>(picture.width));
  AppendBigEndian32(header, static_cast<std::uint32_t>(picture.height));
  const std::array<std::uint8_t, 5> fields = {picture.depth, picture.colourType, 0, 0, 0};  // no interlace
  header.insert(header.end(), fields.begin(), fields.end());
  AppendChunk(out, "IHDR", header);
  AppendColourSpace(out);
  for (const PngText& text : texts) AppendText(out, text);

  // A pixel chunk a piece, the first after the zlib header and the last
  // before the Adler-32; each chunk's CRC joined from its piece's.
  constexpr std::string_view kPixelsType = "IDAT";
  uLong adler = adler32(0, nullptr, 0);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.plainBytes));
    const bool first = i == 0, last = i + 1 == pieces.size();
    std::vector<std::uint8_t> trailer;
    if (last) AppendBigEndian32(trailer, static_cast<std::uint32_t>(adler));
    const std::size_t length = (first ? kZlibHeader.size() : 0) + piece.deflated.size() + trailer.size();
    AppendBigEndian32(out, static_cast<std::uint32_t>(length));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), kPixelsType.begin(), kPixelsType.end());
    if (first) out.insert(out.end(), kZlibHeader.begin(), kZlibHeader.end());
    uLong crc = crc32_z(0, out.data() + typeAt, out.size() - typeAt);
    out.insert(out.end(), piece.deflated.begin(), piece.deflated.end());
    crc = crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.deflated.size()));
    out.insert(out.end(), trailer.begin(), trailer.end());
    if (last) crc = crc32_z(crc, trailer.data(), trailer.size());  // (a null buffer would restart the CRC)
    AppendBigEndian32(out, static_cast<std::uint32_t>(crc));
    piece = Piece{};
  }
  AppendChunk(out, "IEND", {});
  return out;
}

void CheckSize(int width, int height, std::size_t values, std::size_t valuesAPixel) {
  if (width <= 0 || height <= 0 ||
      values != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * valuesAPixel) {
    throw std::invalid_argument("EncodePng: colour count does not match the size");
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const Colour> colours, ThreadBudget threads,
                                    std::span<const PngText> texts) {
  CheckSize(width, height, colours.size(), 1);
  const std::size_t w = static_cast<std::size_t>(width);
  RawPicture picture{width, height, 8, kRgb, 3 * w, 3, [&](int y, std::uint8_t* row) {
                       const Colour* colour = colours.data() + static_cast<std::size_t>(y) * w;
                       for (std::size_t x = 0; x < w; ++x) {
                         row[3 * x] = colour[x].Red();
                         row[3 * x + 1] = colour[x].Green();
                         row[3 * x + 2] = colour[x].Blue();
                       }
                     }};
  return Encode(picture, texts, threads);
}

std::vector<std::uint8_t> EncodePng16(int width, int height, int channels, std::span<const std::uint16_t> samples,
                                      ThreadBudget threads, std::span<const PngText> texts) {
  if (channels != 1 && channels != 3) throw std::invalid_argument("EncodePng16: 1 or 3 channels");
  CheckSize(width, height, samples.size(), static_cast<std::size_t>(channels));
  const std::size_t rowSamples = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  RawPicture picture{width,
                     height,
                     16,
                     channels == 1 ? kGrey : kRgb,
                     2 * rowSamples,
                     2 * static_cast<std::size_t>(channels),
                     [&](int y, std::uint8_t* row) {
                       const std::uint16_t* sample = samples.data() + static_cast<std::size_t>(y) * rowSamples;
                       for (std::size_t i = 0; i < rowSamples; ++i) {  // big-endian, as PNG has it
                         row[2 * i] = static_cast<std::uint8_t>(sample[i] >> 8);
                         row[2 * i + 1] = static_cast<std::uint8_t>(sample[i]);
                       }
                     }};
  return Encode(picture, texts, threads);
}

}  // namespace gyrel

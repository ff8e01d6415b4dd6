/*
 * Walks the chunks of a PNG from the signature to IEND and gathers its texts as UTF-8. Both
 * ReadPngTexts run the same template walk, over memory or over a file, so the same checks and
 * limits hold for either. For each chunk the walk reads length and type, tests them against the
 * file's size and the limits, and only then makes room for the data. Text chunks go on through a
 * CRC check to DecodeText, which splits off the fields and inflates where needed. Faults in the
 * content leave as PngReadError, by way of Damaged or TooLarge.
 */
#include "PngTextReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "MemorySource.h"
#include "PngChunkLayout.h"

namespace gyrel {
namespace {

using namespace png_layout;

[[noreturn]] void Damaged(const std::string& what) { throw PngReadError("damaged PNG file: " + what); }
[[noreturn]] void TooLarge(const std::string& what) { throw PngReadError("too large for a Gyrel picture: " + what); }

// A Latin-1 byte is its own Unicode code point, so one from 0x80 up becomes two UTF-8 bytes: 0xE9
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. The result can be twice as long as the input.
std::string Latin1ToUtf8(std::string_view text) {
  std::string utf8;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      utf8 += ch;
    } else {
      utf8 += static_cast<char>(0xC0 | byte >> 6);
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// zlib data inflated, refused once it passes `maxBytes`.
std::string Inflate(std::string_view compressed, std::size_t maxBytes) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string text;
  std::array<char, 16384> block;
  int status = Z_OK;
  // Input that runs out before the stream's end makes inflate return Z_BUF_ERROR, which leaves the
  // loop and is reported as damage below.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t got = block.size() - stream.avail_out;
    // Tested before the block is appended, so the text never grows past maxBytes. Setting the
    // status ends the loop, and the throw waits until inflateEnd has freed zlib's state.
    if (text.size() + got > maxBytes) status = Z_MEM_ERROR;
    else text.append(block.data(), got);
  }
  inflateEnd(&stream);
  if (status == Z_MEM_ERROR) TooLarge("a compressed text inflates to more than " + std::to_string(maxBytes) + " bytes");
  if (status != Z_STREAM_END) Damaged("a compressed text cannot be inflated");
  return text;
}

// Splits off the text up to the next zero byte, which must be there.
std::string_view TakeUntilZero(std::string_view& data) {
  const std::size_t zero = data.find('\0');
  if (zero == std::string_view::npos) Damaged("a text chunk lacks a separator");
  const std::string_view field = data.substr(0, zero);
  // The zero goes too, so `data` now starts at the next field. The field returned is a view into
  // the caller's bytes, not a copy.
  data.remove_prefix(zero + 1);
  return field;
}

std::uint8_t TakeByte(std::string_view& data) {
  if (data.empty()) Damaged("a text chunk ends too early");
  const auto byte = static_cast<std::uint8_t>(data.front());
  data.remove_prefix(1);
  return byte;
}

// `type` must be one that IsText accepts, since the last branch takes whatever is left for iTXt.
// The keyword comes first in all three kinds. The result owns its strings, so `data` may go once
// this returns.
PngText DecodeText(std::string_view type, std::string_view data, std::size_t maxBytes) {
  const std::string_view keyword = TakeUntilZero(data);
  // Counted in Latin-1 bytes, before the conversion to UTF-8 can lengthen it.
  if (keyword.empty() || keyword.size() > kMaxKeyword) Damaged("a text chunk's keyword is not 1 to 79 letters");
  PngText text{Latin1ToUtf8(keyword), {}};
  if (type == "tEXt") {
    text.text = Latin1ToUtf8(data);
  } else if (type == "zTXt") {
    if (TakeByte(data) != kZlib) Damaged("a text chunk's compression is unknown");
    text.text = Latin1ToUtf8(Inflate(data, maxBytes));
  } else {  // iTXt: already UTF-8, after a language tag and a translated keyword
    const std::uint8_t compressed = TakeByte(data);
    const std::uint8_t method = TakeByte(data);
    TakeUntilZero(data);
    TakeUntilZero(data);
    // The method matters only when the flag is 1; with a flag of 0 its byte is ignored.
    if (compressed > 1 || (compressed == 1 && method != kZlib)) Damaged("a text chunk's compression is unknown");
    text.text = compressed == 1 ? Inflate(data, maxBytes) : std::string(data);
  }
  return text;
}

bool IsText(std::string_view type) { return type == "tEXt" || type == "zTXt" || type == "iTXt"; }

// The walk over any source that reads by offset: ReadAt(offset, bytes)
// returns how many bytes it could read, Size() its whole length.
template <class Source>
std::vector<PngText> WalkChunks(const Source& source, const PngTextLimits& limits) {
  std::uint64_t bytesRead = 0;
  const auto readExactly = [&](std::uint64_t offset, std::span<std::uint8_t> bytes) {
    // Counted before the read, so a request past the budget is refused without touching the
    // source.
    bytesRead += bytes.size();
    if (bytesRead > limits.maxBytesRead) {
      TooLarge("its texts lie past the first " + std::to_string(limits.maxBytesRead) + " bytes that are read");
    }
    if (source.ReadAt(offset, bytes) != bytes.size()) Damaged("the file ends too early");
  };

  std::array<std::uint8_t, kSignature.size()> signature{};
  // Read directly rather than through readExactly, so that a file shorter than the signature is
  // called no PNG instead of a damaged one.
  if (source.ReadAt(0, signature) != signature.size() || signature != kSignature) throw PngReadError("not a PNG file");
  std::uint64_t at = kSignature.size();
  std::vector<PngText> texts;
  bool first = true, pixels = false;
  for (;;) {
    std::array<std::uint8_t, kLengthBytes + kTypeBytes> header{};
    readExactly(at, header);
    const std::uint32_t length = BigEndian32(header.data());
    const std::string_view type(reinterpret_cast<const char*>(header.data() + kLengthBytes), kTypeBytes);
    // The cast matters: isalpha is undefined for the negative values a plain char can hold.
    if (!std::all_of(type.begin(), type.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); })) {
      Damaged("a chunk's type is not four letters");
    }
    if (length > kMaxChunkLength) Damaged("a chunk claims more than 2^31 - 1 bytes");
    // One comparison refuses both a first chunk that is not IHDR and a second IHDR later on.
    if (first != (type == "IHDR")) Damaged("the header is not the first chunk");
    first = false;
    if (IsText(type)) {
      // Tested before the new text is added, so with a limit of 32 the 32nd is taken and the 33rd
      // refused.
      if (static_cast<int>(texts.size()) == limits.maxTexts) {
        TooLarge("more than " + std::to_string(limits.maxTexts) + " text chunks");
      }
      if (length > limits.maxTextBytes) {
        TooLarge("a text chunk of " + std::to_string(length) + " bytes, more than " +
                 std::to_string(limits.maxTextBytes));
      }
    }
    const std::uint64_t data = at + header.size();
    // Holds for chunks that are passed over too, so a file cut off inside its pixels is noticed
    // without reading them. The sum is in 64 bits, so a large length cannot wrap it.
    if (data + length + kCrcBytes > source.Size()) Damaged("the file ends too early");

    // The type, data and CRC of a chunk that is read, bounded beforehand.
    const auto readChunk = [&]() {
      std::vector<std::uint8_t> chunk(kTypeBytes + length + kCrcBytes);
      std::copy(type.begin(), type.end(), chunk.begin());
      readExactly(data, std::span(chunk).subspan(kTypeBytes));
      // A PNG's CRC covers the type and the data but not the length, which is why the type is
      // copied in front of the data.
      const uLong crc = crc32(0, chunk.data(), static_cast<uInt>(kTypeBytes + length));
      if (crc != BigEndian32(chunk.data() + kTypeBytes + length)) Damaged("the CRC of a chunk is wrong");
      return std::string(chunk.begin() + kTypeBytes, chunk.end() - kCrcBytes);
    };
    if (type == "IHDR") {
      // Must come before readChunk: it bounds the read and makes the eight bytes used below
      // certain to exist.
      if (length != kHeaderLength) Damaged("the header is not 13 bytes");
      const std::string ihdr = readChunk();
      const std::uint32_t width = BigEndian32(reinterpret_cast<const std::uint8_t*>(ihdr.data()));
      const std::uint32_t height = BigEndian32(reinterpret_cast<const std::uint8_t*>(ihdr.data() + 4));
      if (width == 0 || height == 0 || width > kMaxChunkLength || height > kMaxChunkLength) {
        Damaged("the picture's size is not 1 to 2^31 - 1 pixels a side");
      }
      // Sizes the format allows but the limits do not are TooLarge, not Damaged. The product is
      // taken in 64 bits so that it cannot wrap.
      if (width > limits.maxSide || height > limits.maxSide ||
          std::uint64_t{width} * height > limits.maxPixels) {
        TooLarge(std::to_string(width) + "x" + std::to_string(height) + " pixels");
      }
    } else if (IsText(type)) {
      texts.push_back(DecodeText(type, readChunk(), limits.maxTextBytes));
    } else if (type == "IDAT") {
      pixels = true;
    } else if (type == "IEND") {
      // The walk ends here, so bytes after IEND are not looked at.
      if (!pixels) Damaged("it holds no pixels");
      return texts;
    }
    // With the first chunk at 8, its data starts at 16, and 13 bytes of header and 4 of CRC put
    // the next chunk at 33.
    at = data + length + kCrcBytes;
  }
}

}  // namespace

std::vector<PngText> ReadPngTexts(std::span<const std::uint8_t> file, const PngTextLimits& limits) {
  return WalkChunks(MemorySource(file), limits);
}

std::vector<PngText> ReadPngTexts(const BoundedFileReader& file, const PngTextLimits& limits) {
  return WalkChunks(file, limits);
}

// A file shorter than the signature gives false, not an exception.
bool HasPngSignature(std::span<const std::uint8_t> file) {
  return file.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), file.begin());
}

}  // namespace gyrel

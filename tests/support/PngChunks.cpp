/*
 * Splits PNG files into chunks and builds them again, with a chunk kept as its raw bytes so that
 * FileOf can join chunks without computing anything. ClaimingChunk writes length, type and data as
 * told; MakeChunk adds the CRC to that, and the builders of particular chunks go through
 * MakeChunk. ChunkHolding walks the length fields itself instead of using ChunksOf, because it
 * must also place offsets in files that are cut short.
 */
#include "PngChunks.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The cast keeps a top byte of 0x80 or more out of an int's sign bit.
std::uint32_t Be32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

void AppendBe32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<Chunk> ChunksOf(const Bytes& file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    // Length, type and CRC take 12 bytes beside the data, the only part the length field counts.
    const std::size_t size = 12 + Be32(file, at);
    chunks.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                      Bytes(file.begin() + at, file.begin() + at + size)});
    at += size;
  }
  return chunks;
}

// The result refers into `chunks`, which must outlive it.
const Chunk& FirstOfType(const std::vector<Chunk>& chunks, const std::string& type) {
  const auto found = std::find_if(chunks.begin(), chunks.end(), [&](const Chunk& chunk) { return chunk.type == type; });
  if (found == chunks.end()) throw std::invalid_argument("no " + type + " chunk");
  return *found;
}

std::vector<std::string> ChunkTypesOf(const Bytes& file) {
  std::vector<std::string> types;
  for (const Chunk& chunk : ChunksOf(file)) types.push_back(chunk.type);
  return types;
}

bool HasPngSignature(const Bytes& file) {
  static const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return file.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), file.begin());
}

std::optional<ChunkPlace> ChunkHolding(const Bytes& file, std::size_t offset) {
  if (offset < 8 || offset >= file.size()) return std::nullopt;
  std::size_t at = 8;
  // Needs no bound of its own: `offset` lies inside the file and `at` grows by at least 12 each
  // round.
  for (std::size_t index = 0;; ++index) {
    // A length field cut short by the end of the file still starts a chunk.
    const std::uint64_t length = at + 4 <= file.size() ? Be32(file, at) : 0;
    const std::uint64_t end = at + 12 + length;
    if (offset < end) {
      const std::size_t typeEnd = std::min(file.size(), at + 8);
      return ChunkPlace{index, at + 4 < typeEnd ? std::string(file.begin() + at + 4, file.begin() + typeEnd) : "", at};
    }
    at = end;
  }
}

Bytes FileOf(const std::vector<Chunk>& chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Chunk& chunk : chunks) file.insert(file.end(), chunk.bytes.begin(), chunk.bytes.end());
  return file;
}

Chunk MakeChunk(const std::string& type, const Bytes& data) {
  Chunk chunk = ClaimingChunk(type, static_cast<std::uint32_t>(data.size()), data);
  // The CRC covers type and data but not the four length bytes, and is computed before it is
  // appended.
  AppendBe32(chunk.bytes, crc32(0, chunk.bytes.data() + 4, static_cast<uInt>(chunk.bytes.size() - 4)));
  return chunk;
}

Chunk ClaimingChunk(const std::string& type, std::uint32_t length, const Bytes& data) {
  Chunk chunk{type, {}};
  AppendBe32(chunk.bytes, length);
  chunk.bytes.insert(chunk.bytes.end(), type.begin(), type.end());
  chunk.bytes.insert(chunk.bytes.end(), data.begin(), data.end());
  return chunk;
}

Chunk HeaderChunk(std::uint32_t width, std::uint32_t height) {
  Bytes data;
  AppendBe32(data, width);
  AppendBe32(data, height);
  // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace methods 0.
  data.insert(data.end(), {8, 2, 0, 0, 0});
  return MakeChunk("IHDR", data);
}

Bytes Deflated(const std::string& text) {
  Bytes deflated(compressBound(text.size()));
  // Goes in as the room available and comes out as the length of the stream, to which the buffer
  // is then cut.
  uLongf size = deflated.size();
  compress2(deflated.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
  deflated.resize(size);
  return deflated;
}

Chunk CompressedTextChunk(const std::string& keyword, const std::string& text) {
  Bytes data(keyword.begin(), keyword.end());
  // One zero ends the keyword, the other names compression method 0, deflate.
  data.insert(data.end(), {0, 0});
  const Bytes deflated = Deflated(text);
  data.insert(data.end(), deflated.begin(), deflated.end());
  return MakeChunk("zTXt", data);
}

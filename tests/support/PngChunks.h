#pragma once
// Test support: PNG files taken apart into chunks and put together again,
// so that a test can make any file, well formed or hostile.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A chunk: its type and its bytes from the length to the CRC.
struct Chunk {
  std::string type;
  Bytes bytes;
};

std::vector<Chunk> ChunksOf(const Bytes& file);
// The first chunk of `type` among `chunks`; std::invalid_argument where there is none.
const Chunk& FirstOfType(const std::vector<Chunk>& chunks, const std::string& type);
// The types of a file's chunks, in order.
std::vector<std::string> ChunkTypesOf(const Bytes& file);
// Whether `file` begins with the PNG signature.
bool HasPngSignature(const Bytes& file);

// A chunk as the layout of a file places it.
struct ChunkPlace {
  std::size_t index;  // among the file's chunks, from 0
  std::string type;   // as far as the file holds it
  std::size_t start;  // the offset of its length field
};
// The chunk byte `offset` of a PNG file falls in, by the length fields from
// the signature on, also where the last length runs past the file's end;
// nullopt for an offset in the signature or past the file.
std::optional<ChunkPlace> ChunkHolding(const Bytes& file, std::size_t offset);
// The signature, then the chunks.
Bytes FileOf(const std::vector<Chunk>& chunks);
// A chunk of `data` with its length and CRC.
Chunk MakeChunk(const std::string& type, const Bytes& data);
// A chunk whose length field says `length`, followed by `data` alone (no
// CRC where the data falls short of the length).
Chunk ClaimingChunk(const std::string& type, std::uint32_t length, const Bytes& data);
// An IHDR chunk of an 8-bit RGB picture of that size.
Chunk HeaderChunk(std::uint32_t width, std::uint32_t height);
// The zlib stream of `text`.
Bytes Deflated(const std::string& text);
// A zTXt chunk of `keyword` and the compressed `text`.
Chunk CompressedTextChunk(const std::string& keyword, const std::string& text);

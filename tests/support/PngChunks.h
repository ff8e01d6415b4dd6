#pragma once
// Test support: PNG files taken apart into chunks and put together again,
// so that a test can make any file, well formed or hostile.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A chunk: its type and its bytes from the length to the CRC.
struct Chunk {
  std::string type;
  Bytes bytes;
};

std::vector<Chunk> ChunksOf(const Bytes& file);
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

/*
 * Writes counts as a header followed by 8-byte little-endian values, handed to a sink piece by
 * piece; EncodeNpy is the same path with a sink that gathers the pieces in a vector.
 */
#include "NpyFile.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace gyrel {
namespace {

// "\x93NUMPY", major and minor version, then the header's length as a
// little-endian 16-bit number.
constexpr std::array<std::uint8_t, 8> kMagicAndVersion = {0x93, 'N', 'U', 'M', 'P', 'Y', 1, 0};
constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kDataAlignment = 64;
constexpr std::size_t kCountBytes = 8;
// 8192 counts of 8 bytes make a piece of 64 KiB.
constexpr std::size_t kPixelsAPiece = 8192;

}  // namespace

std::vector<std::uint8_t> NpyHeader(int width, int height) {
  std::string header = "{'descr': '<u8', 'fortran_order': False, 'shape': (" + std::to_string(height) + ", " +
                       std::to_string(width) + "), }";
  const std::size_t unpadded = kMagicAndVersion.size() + kLengthBytes + header.size() + 1;  // and the '\n'
  // For 1920x1080 the text is 65 characters, so unpadded is 8 + 2 + 65 + 1 = 76 and 52 spaces
  // bring it to 128. The outer remainder turns a padding of 64 into none.
  header.append((kDataAlignment - unpadded % kDataAlignment) % kDataAlignment, ' ');
  header += '\n';
  std::vector<std::uint8_t> bytes(kMagicAndVersion.begin(), kMagicAndVersion.end());
  // Taken after padding, as the length counts the spaces and the newline: 118 in that example.
  bytes.push_back(static_cast<std::uint8_t>(header.size()));
  bytes.push_back(static_cast<std::uint8_t>(header.size() >> 8));
  bytes.insert(bytes.end(), header.begin(), header.end());
  return bytes;
}

void WriteNpy(const VisitCounts& counts, const ByteSink& sink) {
  // Checked before the first sink call, so a refused picture leaves no partial output.
  if (!counts.IsWellFormed()) throw std::invalid_argument("WriteNpy: the counts are not well formed");
  sink(NpyHeader(counts.width, counts.height));
  std::vector<std::uint8_t> piece;
  piece.reserve(kPixelsAPiece * kCountBytes);
  for (std::size_t start = 0; start < counts.Pixels(); start += kPixelsAPiece) {
    piece.clear();
    counts.ForEachCount(start, std::min(counts.Pixels(), start + kPixelsAPiece), [&](std::uint64_t count) {
      for (std::size_t byte = 0; byte < kCountBytes; ++byte) piece.push_back(static_cast<std::uint8_t>(count >> (8 * byte)));
    });
    // The buffer is cleared and refilled on the next round, so a sink must copy whatever it keeps.
    sink(piece);
  }
}

std::vector<std::uint8_t> EncodeNpy(const VisitCounts& counts) {
  std::vector<std::uint8_t> file;
  WriteNpy(counts, [&](std::span<const std::uint8_t> bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); });
  return file;
}

}  // namespace gyrel

#pragma once
// The layout of a PNG file, shared by its writer and its reader: the
// signature, then chunks of a big-endian 32-bit length of the data, a type
// of four ASCII letters, the data, and a CRC-32 of the type and the data.
// IHDR comes first and IEND last.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace gyrel::png_layout {

inline constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
inline constexpr std::size_t kLengthBytes = 4;
inline constexpr std::size_t kTypeBytes = 4;
inline constexpr std::size_t kCrcBytes = 4;
inline constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
// IHDR: width and height, 32 bits each, then depth, colour type,
// compression, filter and interlace, a byte each.
inline constexpr std::uint32_t kHeaderLength = 13;
// The one compression method, zlib, for the pixels and for the texts.
inline constexpr std::uint8_t kZlib = 0;
inline constexpr std::size_t kMaxKeyword = 79;

inline std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

inline void AppendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One whole chunk; `data` holds at most kMaxChunkLength bytes.
inline void AppendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32_z(0, out.data() + typeAt, kTypeBytes + data.size());
  AppendBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace gyrel::png_layout

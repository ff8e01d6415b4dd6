/*
 * Reads a two-dimensional array of little-endian 64-bit counts from a .npy file, giving an empty
 * result when the header or the file's length does not fit.
 */
#include "NpyCounts.h"

#include <regex>
#include <string>

#include "ByteReaders.h"

NpyCounts ReadNpyCounts(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  const std::string magic = "\x93NUMPY";
  // Six bytes of magic, two of version and two of header length come before the header text.
  if (bytes.size() < 10 || std::string(bytes.begin(), bytes.begin() + 6) != magic || bytes[6] != 1) return {};
  const std::size_t headerLength = Le16(bytes, 8), dataStart = 10 + headerLength;
  if (bytes.size() < dataStart) return {};
  const std::string header(bytes.begin() + 10, bytes.begin() + static_cast<std::ptrdiff_t>(dataStart));
  std::smatch shape;
  if (header.find("'descr': '<u8'") == std::string::npos || header.find("'fortran_order': False") == std::string::npos ||
      !std::regex_search(header, shape, std::regex(R"('shape': \((\d+), (\d+)\))"))) {
    return {};
  }
  // The shape is (rows, columns), so its second number is the width.
  NpyCounts read{std::stoi(shape[2]), std::stoi(shape[1]), {}};
  const std::size_t pixels = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
  if (bytes.size() != dataStart + 8 * pixels) return {};
  for (std::size_t i = 0; i < pixels; ++i) {
    std::uint64_t count = 0;
    // From the last byte down, as the lowest comes first in the file.
    for (int byte = 7; byte >= 0; --byte) count = count << 8 | bytes[dataStart + 8 * i + static_cast<std::size_t>(byte)];
    read.counts.push_back(count);
  }
  return read;
}

/*
 * Rewrites a state file into first-version bytes. The file is parsed once to learn how long its
 * variable parts are; everything before the counts is then copied unchanged but for the version
 * field, and the low words of the counts follow as a single zlib stream and a CRC-32.
 */
#include "FirstVersionState.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "StateFile.h"
#include "TestThreads.h"

namespace gyrel {
namespace {

void PutLE32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the counts start: the fields before them, as docs/file-formats.md lists them.
std::size_t CountsAt(const RenderState& state) {
  // A `4 + size` pair is a four-byte field and the variable part behind it; checkpoints take 12
  // bytes apiece and carries 8.
  const RenderRecord& record = state.record;
  return 8 + 4 + (4 + record.a.size()) + (4 + record.b.size()) + (4 + record.c.size()) + 8 + 8 + 12 + 24 + 1 + 8 + 4 +
         12 * record.firstPass.checkpoints.size() + 8 + 1 + (4 + record.options.size()) + 4 +
         8 * state.counts.carries.size();
}

}  // namespace

std::vector<std::uint8_t> FirstVersionOf(std::span<const std::uint8_t> file) {
  const RenderState state = ReadState(file, kTestThreads);
  std::vector<std::uint8_t> first(file.begin(), file.begin() + static_cast<long>(CountsAt(state)));
  PutLE32(first, 8, 1);
  std::vector<std::uint8_t> plain;
  for (const std::uint32_t word : state.counts.low) {
    for (int i = 0; i < 4; ++i) plain.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  // compressBound gives room for the worst case; compress2 then sets packedSize to the length
  // used, and only that much is appended.
  uLongf packedSize = compressBound(plain.size());
  std::vector<std::uint8_t> packed(packedSize);
  EXPECT_EQ(compress2(packed.data(), &packedSize, plain.data(), plain.size(), Z_BEST_SPEED), Z_OK);
  first.insert(first.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
  const std::size_t crcAt = first.size();
  first.resize(crcAt + 4);
  // Taken last, since it covers the changed version and the stream.
  PutLE32(first, crcAt, static_cast<std::uint32_t>(crc32(0, first.data(), static_cast<uInt>(crcAt))));
  return first;
}

}  // namespace gyrel

#include "FileComparison.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "PngChunks.h"

namespace gyrel {
namespace {

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// Where `offset` falls in a PNG file: in its signature or in a chunk, the
// type of each file's chunk where they differ there (the offset in the
// type itself). Empty for files that are no PNG files.
std::string PngPlace(const Bytes& actual, const Bytes& expected, std::size_t offset) {
  if (!HasPngSignature(actual) && !HasPngSignature(expected)) return {};
  if (offset < 8) return ", in the PNG signature";
  // The bytes before the offset are the same in both: so is the place of
  // its chunk, which either file that reaches the offset gives.
  const std::optional<ChunkPlace> inActual = ChunkHolding(actual, offset);
  const std::optional<ChunkPlace> inExpected = ChunkHolding(expected, offset);
  const ChunkPlace& place = inActual ? *inActual : *inExpected;
  std::string type = place.type;
  if (inActual && inExpected && inActual->type != inExpected->type) {
    type = inActual->type + " where " + inExpected->type + " is expected";
  }
  return ", in chunk " + std::to_string(place.index) + " (" + type + ", from byte " + std::to_string(place.start) + ")";
}

}  // namespace

::testing::AssertionResult FileBytesEqual(const char* actualText, const char* expectedText, const Bytes& actual,
                                          const Bytes& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  const std::size_t first = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + common, expected.begin()).first - actual.begin());
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << actualText << " differs from " << expectedText << " first at byte " << first;
  if (first < common) {
    failure << ": " << Hex(actual[first]) << " where " << Hex(expected[first]) << " is expected";
  } else {
    failure << ", where " << (actual.size() < expected.size() ? actualText : expectedText) << " ends";
  }
  failure << PngPlace(actual, expected, first);
  if (actual.size() == expected.size()) {
    std::size_t differing = 0;
    for (std::size_t i = first; i < common; ++i) differing += actual[i] != expected[i];
    failure << "; " << differing << " of " << actual.size() << " bytes differ";
  } else {
    failure << "; " << actualText << " has " << actual.size() << " bytes, " << expectedText << " has "
            << expected.size();
  }
  return failure;
}

::testing::AssertionResult FileBytesDiffer(const char* actualText, const char* otherText, const Bytes& actual,
                                           const Bytes& other) {
  if (actual != other) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actualText << " and " << otherText << " are the same " << actual.size()
                                       << " bytes";
}

}  // namespace gyrel

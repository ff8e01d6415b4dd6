/*
 * Checks the bytes that EncodeNpy makes from visit counts, first by taking them apart by hand and
 * then by having numpy load them. The tests share one picture of 3 x 2 counts, kept as low words
 * and a list of carries, and CountOf joins the two into the 64-bit values a file should hold.
 * Malformed counts are expected to throw. The last test starts a Python process, so it needs an
 * interpreter with numpy.
 */
#include "NpyFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "FileComparison.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

// 3 x 2 counts: one past 65535, one past 2^32 - 1 and one past 2^40,
// the last two held as a low word and a carry.
const std::vector<std::uint32_t> kLow = {0, 1, 70000, 5, 0xFFFFFFFF, 7};
// Pixel 3 counts 2^32 + 5 = 4294967301 and pixel 5 counts 2^40 + 7; pixel 4 holds 2^32 - 1, the
// largest count without a carry.
const std::vector<VisitCarry> kCarries = {{3, 1}, {5, 0x100}};
const VisitCounts kCounts{3, 2, kLow, kCarries};

std::uint64_t CountOf(std::size_t pixel) {
  std::uint64_t count = kLow[pixel];
  for (const VisitCarry& carry : kCarries) {
    // Widened before the shift, so that the bits moved past bit 31 are kept.
    if (carry.pixel == pixel) count += std::uint64_t{carry.high} << 32;
  }
  return count;
}

TEST(NpyFile, HeaderNamesTheArrayAndPadsTheDataTo64Bytes) {
  const std::vector<std::uint8_t> file = EncodeNpy(kCounts);
  ASSERT_GE(file.size(), 10u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "\x93NUMPY");
  EXPECT_EQ(file[6], 1);  // version 1.0
  EXPECT_EQ(file[7], 0);
  // Six bytes of magic, two of version and two of length, low byte first, come before the header:
  // a length of 118 puts the data at 128.
  const std::size_t headerLength = file[8] | std::size_t{file[9]} << 8;
  const std::size_t dataAt = 10 + headerLength;
  EXPECT_EQ(dataAt % 64, 0u);
  const std::string header(file.begin() + 10, file.begin() + static_cast<long>(dataAt));
  // The shape is rows first, so a picture 3 wide and 2 high is (2, 3).
  EXPECT_EQ(header.substr(0, header.find_last_not_of(" \n") + 1),
            "{'descr': '<u8', 'fortran_order': False, 'shape': (2, 3), }");
  EXPECT_EQ(header.back(), '\n');
  EXPECT_FILE_BYTES_EQ(NpyHeader(3, 2),
                       std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<long>(dataAt)));

  // Eight bytes a count, the low byte first, row by row.
  ASSERT_EQ(file.size(), dataAt + 8 * kLow.size());
  for (std::size_t pixel = 0; pixel < kLow.size(); ++pixel) {
    std::uint64_t value = 0;
    // Taken from the high end: 05 00 00 00 01 00 00 00 gives 0x100000005.
    for (int byte = 7; byte >= 0; --byte) value = value << 8 | file[dataAt + 8 * pixel + static_cast<std::size_t>(byte)];
    EXPECT_EQ(value, CountOf(pixel)) << pixel;
  }
}

TEST(NpyFile, HeaderStaysAlignedAtTheLargestSizes) {
  // The digits of the shape change the header's length, so the padding has to change with them.
  for (const auto& [width, height] : {std::pair{1, 1}, {65535, 4096}, {16384, 16384}, {4096, 65535}}) {
    const std::vector<std::uint8_t> header = NpyHeader(width, height);
    EXPECT_EQ(header.size() % 64, 0u) << width << "x" << height;
    EXPECT_EQ(header.back(), '\n');
  }
}

TEST(NpyFile, RefusesCountsThatAreNotWellFormed) {
  // Pixel 6 is the first outside 3 x 2; the 3 x 3 case below has six low words for nine pixels.
  const std::vector<VisitCarry> unsorted = {{5, 1}, {3, 1}}, zeroHigh = {{3, 0}}, outside = {{6, 1}};
  for (const VisitCounts& counts : {VisitCounts{3, 3, kLow, {}}, VisitCounts{3, 2, kLow, unsorted},
                                    VisitCounts{3, 2, kLow, zeroHigh}, VisitCounts{3, 2, kLow, outside}}) {
    EXPECT_THROW(EncodeNpy(counts), std::invalid_argument);
  }
}

TEST(NpyFile, NumpyLoadsTheCountsAsTheyAre) {
  const TemporaryDirectory directory;
  const std::string path = (directory / "counts.npy").string();
  const std::vector<std::uint8_t> file = EncodeNpy(kCounts);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // Python opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  std::string expected = "[";
  for (int y = 0; y < kCounts.height; ++y) {
    expected += "[";
    for (int x = 0; x < kCounts.width; ++x) expected += std::to_string(CountOf(static_cast<std::size_t>(y * 3 + x))) + ",";
    expected += "],";
  }
  expected += "]";
  // sys.exit prints a string to stderr and exits with 1, so a mismatch shows what numpy loaded.
  const std::string script = "import sys, numpy; a = numpy.load(sys.argv[1]); "
                             "sys.exit(0 if a.dtype == numpy.dtype('<u8') and a.shape == (2, 3) and "
                             "a.tolist() == " + expected + " else repr((a.dtype, a.shape, a.tolist())))";
  // The script stands in double quotes for the shell and so may hold only single ones.
  const std::string command = std::string(GYREL_PYTHON3) + " -c \"" + script + "\" '" + path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace gyrel

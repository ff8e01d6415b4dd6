#include "BoundedFileReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "PngChunks.h"
#include "PngFile.h"
#include "PngTextReader.h"
#include "TemporaryDirectory.h"
#include "TestThreads.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each is refused when opened, before a byte is read: a FIFO with no writer
// would block the opening and its reads, a device could never end.
TEST(BoundedFileReader, OpensRegularFilesAlone) {
  const TemporaryDirectory directory("gyrel-bounded");
  ASSERT_EQ(::mkfifo((directory / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("fifo", (directory / "to-fifo").c_str()), 0);
  struct Case {
    std::string path;
    const char* fault;
  };
  for (const Case& c : {Case{(directory / "missing").string(), "No such file or directory"},
                        Case{directory.Path().string(), "Is a directory"},
                        Case{(directory / "fifo").string(), "not a regular file"},
                        Case{(directory / "to-fifo").string(), "not a regular file"},
                        Case{"/dev/zero", "not a regular file"}}) {
    EXPECT_THROW_MSG(BoundedFileReader file(c.path), FileReadError, c.fault) << c.path;
  }
}

TEST(BoundedFileReader, ReadsByOffsetAndWholeWithinItsBound) {
  const TemporaryDirectory directory("gyrel-bounded");
  Write(directory / "file", "0123456789");
  const BoundedFileReader file((directory / "file").string());
  EXPECT_EQ(file.Size(), 10u);
  std::vector<std::uint8_t> bytes(4);
  EXPECT_EQ(file.ReadAt(3, bytes), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "3456");
  EXPECT_EQ(file.ReadAt(8, bytes), 2u) << "where the file ends first";
  EXPECT_EQ(file.ReadAt(100, bytes), 0u);
  const std::vector<std::uint8_t> whole = file.ReadAll(10);
  EXPECT_EQ(std::string(whole.begin(), whole.end()), "0123456789");
  EXPECT_THROW(file.ReadAll(9), FileReadError);
}

// A file that has grown since it was opened is still read no further than
// the bound.
TEST(BoundedFileReader, ReadsAGrownFileNoFurtherThanTheBound) {
  const TemporaryDirectory directory("gyrel-bounded");
  Write(directory / "file", "0123");
  const BoundedFileReader file((directory / "file").string());
  Write(directory / "file", "0123456789");
  EXPECT_THROW(file.ReadAll(8), FileReadError);
  EXPECT_EQ(file.ReadAll(10).size(), 10u);
}

// The texts after pixels that take gigabytes are found by reading a few
// hundred bytes: the pixel chunk is passed over, here as a hole in a sparse
// file, never read.
TEST(BoundedFileReader, GivesThePngTextsAfterPixelsItNeverReads) {
  const TemporaryDirectory directory("gyrel-bounded");
  const std::vector<Chunk> chunks = ChunksOf(EncodePng(1, 1, std::vector<Colour>{Black}, kTestThreads));
  const std::uint32_t pixelBytes = 0x7FFFFFFF;
  const Bytes head = FileOf({HeaderChunk(16384, 16384), ClaimingChunk("IDAT", pixelBytes, {})});
  const Bytes tail = FileOf({MakeChunk("tEXt", {'k', 0, 't'}), chunks.back()});
  const auto path = directory / "sparse.png";
  Write(path, std::string(head.begin(), head.end()));
  std::filesystem::resize_file(path, head.size() + pixelBytes + 4);  // the pixels, and a CRC never checked
  std::ofstream(path, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(tail.data()) + 8,
                                                               static_cast<std::streamsize>(tail.size() - 8));
  const std::vector<PngText> expected = {{"k", "t"}};
  EXPECT_EQ(ReadPngTexts(BoundedFileReader(path.string()), {.maxBytesRead = 100}), expected);
}

}  // namespace
}  // namespace gyrel

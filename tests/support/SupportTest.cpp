// The test support itself: the guards put back what they change, the
// directory goes with its contents, the readers read what was written, and
// the comparisons say where and what when they fail.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "BmpPicture.h"
#include "ByteReaders.h"
#include "FileComparison.h"
#include "FileSizeLimit.h"
#include "LevelComparison.h"
#include "NumberText.h"
#include "PictureComparison.h"
#include "PngChunks.h"
#include "Real6Values.h"
#include "TemporaryDirectory.h"
#include "ThrownText.h"

namespace {

namespace fs = std::filesystem;

// The second assertion fails on purpose and returns from here while `limit` is alive, so its
// destructor has to undo the change. Were the limit not active, the first assertion would fail
// instead, without the text "ended early" that the caller looks for.
void EndedByAnAssertionUnderTheLimit() {
  const FileSizeLimit limit(4096);
  ASSERT_TRUE(limit.Active());
  ASSERT_TRUE(false) << "ended early";
}

// Reads the soft limit and the SIGXFSZ handler before and after the failing function; both belong
// to the whole process, so a leftover would reach the tests that run later.
TEST(FileSizeLimitTest, PutsLimitAndSignalBackWhenAnAssertionEndsTheTest) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct sigaction actionBefore {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &actionBefore), 0);

  // Catches the expected fatal failure, so that this test goes on to its checks instead of failing
  // with it.
  EXPECT_FATAL_FAILURE(EndedByAnAssertionUnderTheLimit(), "ended early");

  rlimit after{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &after), 0);
  EXPECT_EQ(after.rlim_cur, before.rlim_cur);
  struct sigaction actionAfter {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &actionAfter), 0);
  EXPECT_EQ(actionAfter.sa_handler, actionBefore.sa_handler);
}

TEST(FileSizeLimitTest, WritesBeyondTheLimitFailWithoutASignal) {
  const TemporaryDirectory directory;
  {
    // Lives in a block of its own, so that the limit is lifted before the file is examined.
    const FileSizeLimit limit(16);
    ASSERT_TRUE(limit.Active());
    std::ofstream out(directory / "big", std::ios::binary);
    // Without the flush the 64 bytes could wait in the stream's buffer, and good() would be asked
    // before any write had failed.
    out << std::string(64, 'x') << std::flush;
    EXPECT_FALSE(out.good());
  }
  // The bytes up to the limit are written; only what goes beyond it is refused.
  EXPECT_EQ(fs::file_size(directory / "big"), 16u);
}

// A write past the limit with the signal at its default ends the process
// by SIGXFSZ, as it ends any process that has not asked otherwise.
TEST(FileSizeLimitTest, WithTheSignalAtItsDefaultAWritePastItEndsTheProcess) {
  // Made before the fork, so the parent's object is the one that removes it after the child has
  // died.
  const TemporaryDirectory directory;
  const pid_t child = ::fork();
  if (child == 0) {
    // Starts from the opposite of what is wanted: were the signal still ignored, the write would
    // merely fail and the child would reach its last exit.
    std::signal(SIGXFSZ, SIG_IGN);  // undone by the guard
    const FileSizeLimit limit(16, SizeSignal::AtItsDefault);
    // Status 2 means the limit was not set, status 1 that the write was survived; the parent
    // prints whichever it gets. _exit also keeps the child from running the test program's exit
    // handlers.
    if (!limit.Active()) ::_exit(2);
    std::ofstream out(directory / "big", std::ios::binary);
    out << std::string(64, 'x') << std::flush;
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Fatal, because WTERMSIG has a meaning only for a child that a signal ended.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
}

TEST(TemporaryDirectoryTest, IsNewAndEmptyAndGoesWithItsContents) {
  // Holds the path beyond the block, since the directory's object is gone when its removal is
  // checked.
  fs::path kept;
  {
    const TemporaryDirectory first("gyrel-support");
    // Made with the same name as the first while that one still exists, so the two paths must be
    // told apart by something more.
    const TemporaryDirectory second("gyrel-support");
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_EQ(first.Entries(), 0u);
    fs::create_directories(first / "locked/inner");
    std::ofstream(first / "locked/inner/file") << "x";
    // Folders no one may read, write or enter, one inside the other: without
    // root only their owner's giving the rights back makes them removable.
    ::chmod((first / "locked/inner").c_str(), 0);
    ::chmod((first / "locked").c_str(), 0);
    // Only `locked` is counted: the folder and the file below it are not entries of the directory
    // itself.
    EXPECT_EQ(first.Entries(), 1u);
    kept = first.Path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

// The last byte, 0x84, has its top bit set, which would show a reader that widens signed
// characters. Le16 from offset 1 takes 02 03 and gives 0x0302, so offsets need not be even. A
// missing file reads as no bytes, without an exception.
TEST(ByteReadersTest, ReadFilesAndLittleEndianNumbers) {
  const TemporaryDirectory directory;
  std::ofstream(directory / "bytes", std::ios::binary) << std::string("\x01\x02\x03\x84", 4);
  const std::vector<std::uint8_t> bytes = ReadBytes(directory / "bytes");
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x84}));
  EXPECT_EQ(ReadText(directory / "bytes"), std::string("\x01\x02\x03\x84", 4));
  EXPECT_EQ(Le16(bytes, 1), 0x0302u);
  EXPECT_EQ(Le32(bytes, 0), 0x84030201u);
  EXPECT_TRUE(ReadBytes(directory / "missing").empty());
}

// Overwrites four bytes, lowest first; the vector must already reach past `at + 3`.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> 8 * i);
}

// A 2 x 1 bottom-up 24-bit file written out by hand: red, then blue, in one
// row padded to 8 bytes.
std::vector<std::uint8_t> TwoPixels() {
  // 14 bytes of file header, 40 of information header and 8 of pixels make 62. What is not set
  // below stays zero, among it the compression field (none) and the two bytes of row padding.
  std::vector<std::uint8_t> file(62, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, 62);   // file size
  Put32(file, 10, 54);  // pixels after the headers
  Put32(file, 14, 40);  // information header size
  Put32(file, 18, 2);   // width
  Put32(file, 22, 1);   // height
  file[26] = 1;         // planes
  file[28] = 24;        // bits per pixel
  // The pixels start at 54 with three bytes each, so the first one's red is its third byte, 56,
  // and the second one's blue is its first, 57.
  file[56] = 0xFF;      // first pixel B G R: red
  file[57] = 0xFF;      // second pixel: blue
  return file;
}

TEST(BmpPictureTest, DecodesRowsAndColours) {
  const Picture picture = DecodeBmp24(TwoPixels());
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 1);
  // These numbers hold red in the low byte, the reverse of the file's blue, green, red order:
  // 0x0000FF is the red pixel.
  EXPECT_PICTURE_EQ(picture.colours, gyrel::Colours({0x0000FF, 0xFF0000}), 2);
}

// Each file breaks one thing: `cut` lacks the last byte that its headers promise, `eightBits` has
// another depth in an otherwise unchanged file, and the third ends before any size can be read.
TEST(BmpPictureTest, AnythingElseIsAnEmptyPicture) {
  std::vector<std::uint8_t> cut = TwoPixels();
  cut.pop_back();
  std::vector<std::uint8_t> eightBits = TwoPixels();
  eightBits[28] = 8;
  for (const auto& file : {cut, eightBits, std::vector<std::uint8_t>{'B', 'M'}}) {
    const Picture picture = DecodeBmp24(file);
    EXPECT_EQ(picture.width, 0);
    EXPECT_TRUE(picture.colours.empty());
  }
}

// A 4 x 3 picture, black but for two pixels: (3, 1) in red and (1, 2) in
// white. The statements gtest-spi checks may use nothing local.
const std::vector<gyrel::Colour> kBlack(12, gyrel::Colour(0));

std::vector<gyrel::Colour> TwoChanged() {
  std::vector<gyrel::Colour> picture = kBlack;
  // Index is row times width plus column: 1 * 4 + 3 = 7 here and 2 * 4 + 1 = 9 below.
  picture[1 * 4 + 3] = gyrel::Colour(0x0000FF);
  picture[2 * 4 + 1] = gyrel::Colour(0xFFFFFF);
  return picture;
}

// The empty pair has width 0 too: PicturesEqual returns success before it divides by the width.
TEST(PictureComparisonTest, SamePicturesPass) {
  EXPECT_PICTURE_EQ(TwoChanged(), TwoChanged(), 4);
  EXPECT_PICTURE_EQ(std::vector<gyrel::Colour>{}, std::vector<gyrel::Colour>{}, 0);
}

// The first difference is at index 7. With 4 columns, 7 % 4 = 3 and 7 / 4 = 1 give (3, 1); with 3
// columns the same index becomes (1, 2). The messages quote the arguments as they are written,
// which is why the changed picture comes from a named function.
TEST(PictureComparisonTest, NamesTheFirstDifferingPixelAndBothColours) {
  EXPECT_NONFATAL_FAILURE(EXPECT_PICTURE_EQ(TwoChanged(), kBlack, 4),
                          "TwoChanged() differs from kBlack first at pixel (3, 1): #FF0000 where #000000 is "
                          "expected; 2 of 12 pixels differ");
  EXPECT_NONFATAL_FAILURE(EXPECT_PICTURE_EQ(kBlack, TwoChanged(), 4),
                          "first at pixel (3, 1): #000000 where #FF0000 is expected");
  // The place follows the width.
  EXPECT_NONFATAL_FAILURE(EXPECT_PICTURE_EQ(TwoChanged(), kBlack, 3), "first at pixel (1, 2)");
}

TEST(PictureComparisonTest, ComparesVisitCountsAlike) {
  const std::vector<std::uint16_t> counts = {0, 1, 2, 3, 4, 5};
  EXPECT_PICTURE_EQ(counts, counts, 3);
  // The parentheses around the lists keep the preprocessor from splitting them at their commas.
  // Index 4 in rows of 3 is column 1, row 1.
  EXPECT_NONFATAL_FAILURE(EXPECT_PICTURE_EQ((std::vector<std::uint16_t>{0, 1, 2, 3, 7, 5}),
                                            (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}), 3),
                          "first at pixel (1, 1): 7 where 4 is expected; 1 of 6 pixels differ");
}

// Streamed as it is, a std::uint8_t of 7 would come out as a control character; PixelText promotes
// it to an int first.
TEST(PictureComparisonTest, NamesEightBitLevelsAsNumbers) {
  EXPECT_NONFATAL_FAILURE(EXPECT_PICTURE_EQ((std::vector<std::uint8_t>{0, 1, 2, 3, 7, 5}),
                                            (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}), 3),
                          "first at pixel (1, 1): 7 where 4 is expected");
}

TEST(PictureComparisonTest, PicturesOfOtherSizesDiffer) {
  // Sizes are compared before any pixel, so the message gives the two counts and no place.
  EXPECT_NONFATAL_FAILURE(EXPECT_PICTURE_EQ(kBlack, std::vector<gyrel::Colour>(6), 3),
                          "kBlack has 12 pixels, std::vector<gyrel::Colour>(6) has 6");
  EXPECT_FATAL_FAILURE(ASSERT_PICTURE_EQ(kBlack, std::vector<gyrel::Colour>{}, 3), "has 12 pixels");
}

// A six-byte real prints as its bytes and a decimal that tells it from its
// neighbours: read back and rounded, the decimal is the value again.
TEST(PrintedValuesTest, SixByteRealsShowTheirBytesAndValue) {
  // The exponent byte 0x81 is 129, and 129 + 16254 = 16383 is the extended format's exponent for
  // 2^0. The 0x40 in the last byte is the highest fraction bit, one half, below a clear sign bit:
  // 1.5.
  EXPECT_EQ(testing::PrintToString(gyrel::Real6{{0x81, 0x00, 0x00, 0x00, 0x00, 0x40}}), "81 00 00 00 00 40 (1.5)");
  EXPECT_EQ(testing::PrintToString(gyrel::Real6{}), "00 00 00 00 00 00 (0)");
  // The samples take both ends of the exponent byte, 0x01 and 0xFF, full and nearly empty
  // fractions, and a negative value.
  for (const gyrel::Real6 value : {gyrel::Real6{{0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},     // 1 + 2^-39
                                   gyrel::Real6{{0x80, 0x3E, 0xBD, 0x28, 0x4C, 0xA2}},     // about -0.63
                                   gyrel::Real6{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},     // the largest
                                   gyrel::Real6{{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}}) {  // about 2^-127
    const std::string text = testing::PrintToString(value);
    const std::size_t open = text.find(" (");
    ASSERT_NE(open, std::string::npos) << text;
    // Takes what stands between " (" and the closing ")": in "00 00 00 00 00 00 (0)", 21
    // characters with `open` at 17, that is one character from 19.
    const std::optional<gyrel::Extended> read =
        gyrel::ParseExtended(text.substr(open + 2, text.size() - open - 3), '.');
    ASSERT_TRUE(read) << text;
    // ToReal6 rounds the decimal's extended value back to 40 significant bits, so 14 digits are
    // enough if they land nearest to the value printed.
    EXPECT_EQ(gyrel::ToReal6(*read), value) << text;
  }
}

TEST(PrintedValuesTest, ColoursShowAsWebColours) {
  EXPECT_EQ(testing::PrintToString(gyrel::Colour::FromRgb(0x12, 0x34, 0xAB)), "#1234AB");
  EXPECT_EQ(testing::PrintToString(gyrel::Colour(0x0000FF)), "#FF0000") << "red is the low byte";
  // The top byte is no part of the web colour, yet it is printed, since two colours differing only
  // there would otherwise look the same in a failure.
  EXPECT_EQ(testing::PrintToString(gyrel::Colour(0xFF000000)), "#000000 (top byte FF)");
  EXPECT_EQ(testing::PrintToString(gyrel::Colour16{0xFFFF, 0, 0x1234}), "#FFFF00001234");
}

std::vector<std::uint8_t> ThreeLevels() { return {0, 153, 255}; }
// 40 levels are more than the 16 that LevelsEqual still prints whole, and lists with different
// `last` part only at index 39.
std::vector<std::uint8_t> ManyLevels(std::uint8_t last) {
  std::vector<std::uint8_t> levels(40, 7);
  levels.back() = last;
  return levels;
}

TEST(LevelComparisonTest, SameLevelsPass) {
  EXPECT_LEVELS_EQ(ThreeLevels(), ThreeLevels());
  EXPECT_LEVELS_EQ((std::vector<std::uint16_t>{}), (std::vector<std::uint16_t>{}));
}

TEST(LevelComparisonTest, NamesTheFirstDifferenceAsNumbers) {
  // Levels 1 and 2 differ (153 against 154, 255 against 1), hence 2 of 3; at three levels the
  // lists are short enough to follow whole.
  EXPECT_NONFATAL_FAILURE(EXPECT_LEVELS_EQ(ThreeLevels(), (std::vector<std::uint8_t>{0, 154, 1})),
                          "ThreeLevels() differs from (std::vector<std::uint8_t>{0, 154, 1}) first at level 1: 153 "
                          "where 154 is expected; 2 of 3 levels differ\n"
                          "  ThreeLevels(): {0, 153, 255}\n"
                          "  (std::vector<std::uint8_t>{0, 154, 1}): {0, 154, 1}");
  EXPECT_NONFATAL_FAILURE(
      EXPECT_LEVELS_EQ((std::vector<std::uint16_t>{9, 65535}), (std::vector<std::uint16_t>{9, 65534})),
      "first at level 1: 65535 where 65534 is expected");
  // Here the shorter list matches as far as it goes; the sizes alone make the failure.
  EXPECT_NONFATAL_FAILURE(EXPECT_LEVELS_EQ(ThreeLevels(), (std::vector<std::uint8_t>{0, 153})),
                          "ThreeLevels() has 3 levels, (std::vector<std::uint8_t>{0, 153}) has 2");
  // The difference sits in the last of 40 levels, so the search has to run to the very end.
  EXPECT_FATAL_FAILURE(ASSERT_LEVELS_EQ(ManyLevels(1), ManyLevels(2)), "first at level 39: 1 where 2 is expected");
}

TEST(LevelComparisonTest, LongListsAreNotPrintedWhole) {
  // The list is printed where a failure is short enough to read it all.
  const testing::AssertionResult failure = gyrel::LevelsEqual("a", "b", ManyLevels(1), ManyLevels(2));
  ASSERT_FALSE(failure);
  // LevelsText opens a list with a brace, and neither name passed above holds one. The formatter
  // is called directly because the gtest-spi macros can only check that a text is present, not
  // that it is absent.
  EXPECT_EQ(std::string(failure.message()).find('{'), std::string::npos) << failure.message();
}

// A PNG file of four chunks: IHDR, tEXt, IDAT and IEND (the data need not
// be a picture's).
std::vector<Chunk> FourChunks() {
  // With 12 bytes around the data, the chunks take 25, 19, 52 and 12 bytes and start at 8, 33, 52
  // and 104 in a file of 116.
  return {HeaderChunk(2, 1), MakeChunk("tEXt", Bytes{'T', 'i', 't', 'l', 'e', 0, 'a'}),
          MakeChunk("IDAT", Bytes(40, 0x11)), MakeChunk("IEND", {})};
}
Bytes Png() { return FileOf(FourChunks()); }
// Where the IDAT chunk starts: after the signature, IHDR and tEXt.
std::size_t IdatStart() { return 8 + FourChunks()[0].bytes.size() + FourChunks()[1].bytes.size(); }
// Changes the one byte and leaves the chunk's CRC as it was, so a comparison with Png() finds
// exactly one difference.
Bytes PngWith(std::size_t at, std::uint8_t byte) {
  Bytes file = Png();
  file[at] = byte;
  return file;
}
// Past the length and type (8 bytes) to the sixth data byte: 52 + 8 + 5 = 65.
Bytes ChangedIdatData() { return PngWith(IdatStart() + 8 + 5, 0x12); }
// Offset 7 in a chunk is the last letter of its type, which makes IDAX of IDAT.
Bytes RenamedIdat() { return PngWith(IdatStart() + 7, 'X'); }
Bytes OtherSignature() { return PngWith(1, 'p'); }
Bytes CutInIdat() {
  // Keeps the IDAT chunk's length and type and 12 of its 40 data bytes, while the length field
  // still says 40.
  const Bytes file = Png();
  return Bytes(file.begin(), file.begin() + static_cast<long>(IdatStart() + 20));
}
// Byte lists without a PNG signature, for the messages that name no chunk.
Bytes Four() { return {1, 2, 3, 4}; }
Bytes Three() { return {1, 2, 3}; }
Bytes TwoChangedBytes() { return {1, 2, 9, 0}; }

TEST(FileComparisonTest, SameFilesPass) {
  EXPECT_FILE_BYTES_EQ(Png(), Png());
  EXPECT_FILE_BYTES_EQ(Bytes{}, Bytes{});
  EXPECT_FILE_BYTES_NE(Png(), ChangedIdatData());
  // Three() is the beginning of Four(), so only the length tells them apart.
  EXPECT_FILE_BYTES_NE(Three(), Four());
}

TEST(FileComparisonTest, NamesTheFirstDifferingByteAndBothValues) {
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(TwoChangedBytes(), Four()),
                          "TwoChangedBytes() differs from Four() first at byte 2: 0x09 where 0x03 is expected; 2 of 4 "
                          "bytes differ");
  // Where one file is the beginning of the other, the difference is placed at the shorter one's
  // end, whichever side it is on; the swapped pair below expects the same byte 3.
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(Three(), Four()),
                          "Three() differs from Four() first at byte 3, where Three() ends; Three() has 3 bytes, "
                          "Four() has 4");
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(Four(), Three()), "first at byte 3, where Three() ends");
  EXPECT_FATAL_FAILURE(ASSERT_FILE_BYTES_EQ(Bytes{}, Three()), "first at byte 0, where Bytes{} ends");
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_NE(Four(), Four()), "Four() and Four() are the same 4 bytes");
}

TEST(FileComparisonTest, NamesThePngChunkOfTheDifference) {
  const std::string idat = std::to_string(IdatStart());
  // The changed byte is the chunk's start plus 13, and chunk 2 is the third, as chunks count from
  // 0.
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(ChangedIdatData(), Png()),
                          "first at byte " + std::to_string(IdatStart() + 13) +
                              ": 0x12 where 0x11 is expected, in chunk 2 (IDAT, from byte " + idat + "); 1 of ");
  // Both files have their third chunk at the same offset, so one place serves for both and only
  // the two type names are set against each other.
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(RenamedIdat(), Png()),
                          "in chunk 2 (IDAX where IDAT is expected, from byte " + idat + ")");
  // Byte 1 is the signature's 'P' (0x50) turned into 'p' (0x70); it comes before the first chunk,
  // so the signature is named instead.
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(OtherSignature(), Png()),
                          "first at byte 1: 0x70 where 0x50 is expected, in the PNG signature");
  // Cut short: the chunk is the longer file's.
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(CutInIdat(), Png()),
                          "where CutInIdat() ends, in chunk 2 (IDAT, from byte " + idat + ")");
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(Png(), CutInIdat()), "in chunk 2 (IDAT, from byte " + idat + ")");
  // No chunk for a file that is no PNG file.
  EXPECT_NONFATAL_FAILURE(EXPECT_FILE_BYTES_EQ(Four(), Three()), "where Three() ends; ");
}

TEST(PngChunksTest, ChunkHoldingFollowsTheLengths) {
  const Bytes file = Png();
  EXPECT_FALSE(ChunkHolding(file, 0));
  EXPECT_FALSE(ChunkHolding(file, 7)) << "the signature";
  EXPECT_FALSE(ChunkHolding(file, file.size())) << "past the file";
  // Offsets on both sides of chunk borders: IHDR takes bytes 8 to 32, so 8 + 24 is still its own
  // and 8 + 25 opens tEXt. IdatStart() + 51 is the last of the IDAT chunk's 52 bytes.
  const struct {
    std::size_t offset;
    std::size_t index;
    const char* type;
    std::size_t start;
  } kPlaces[] = {{8, 0, "IHDR", 8},
                 {8 + 24, 0, "IHDR", 8},  // its CRC's last byte
                 {8 + 25, 1, "tEXt", 8 + 25},
                 {IdatStart() + 51, 2, "IDAT", IdatStart()},
                 {file.size() - 1, 3, "IEND", file.size() - 12}};
  for (const auto& place : kPlaces) {
    const std::optional<ChunkPlace> found = ChunkHolding(file, place.offset);
    ASSERT_TRUE(found) << place.offset;
    EXPECT_EQ(found->index, place.index) << place.offset;
    EXPECT_EQ(found->type, place.type) << place.offset;
    EXPECT_EQ(found->start, place.start) << place.offset;
  }
  // A length past the end of the file: the rest of the file is its chunk.
  const Bytes claiming = FileOf({HeaderChunk(2, 1), ClaimingChunk("IDAT", 1000, Bytes(5, 0))});
  // The file has 46 bytes, but its second chunk claims to run from 33 to 33 + 12 + 1000 = 1045, so
  // the last byte, 45, falls inside it.
  const std::optional<ChunkPlace> last = ChunkHolding(claiming, claiming.size() - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->index, 1u);
  EXPECT_EQ(last->type, "IDAT");
  // A type cut short by the end of the file is as far as the file holds it.
  const Bytes cut(claiming.begin(), claiming.begin() + 8 + 25 + 6);
  // 39 bytes are left: signature, IHDR, the four length bytes and two letters of the type.
  EXPECT_EQ(ChunkHolding(cut, cut.size() - 1)->type, "ID");
  EXPECT_TRUE(HasPngSignature(file));
  EXPECT_FALSE(HasPngSignature(OtherSignature()));
  // Seven matching bytes are one too few for a signature of eight.
  EXPECT_FALSE(HasPngSignature(Bytes(file.begin(), file.begin() + 7)));
}

// A file error's kind of reason, apart from its what().
class ReasonedError : public std::runtime_error {
 public:
  // The reason is kept beside what() and not cut out of it, so the macros that check Reason() and
  // those that check what() can be given different texts.
  ReasonedError(const std::string& what, std::string reason) : std::runtime_error(what), reason_(std::move(reason)) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The reason is only the tail of the whole text, so a macro that looked at the wrong one of the
// two would fail the tests below.
void ThrowsRefused() { throw ReasonedError("cannot write 'a.bmp': Permission denied", "Permission denied"); }
void ThrowsNothing() {}
// An int has no what() and is no std::exception, so only a catch-all handler can report it.
void ThrowsAnInteger() { throw 7; }

TEST(ThrownTextTest, MatchesTheTypeAndTheText) {
  EXPECT_THROW_MSG(ThrowsRefused(), ReasonedError, "cannot write 'a.bmp': Permission denied");
  EXPECT_THROW_MSG(ThrowsRefused(), std::runtime_error, "cannot write 'a.bmp': Permission denied")
      << "a base class catches";
  EXPECT_THROW_MSG_HAS(ThrowsRefused(), ReasonedError, "'a.bmp'");
  EXPECT_THROW_REASON(ThrowsRefused(), ReasonedError, "Permission denied");
  EXPECT_THROW_REASON_HAS(ThrowsRefused(), ReasonedError, "denied");
  // The statement may be a bare throw expression, with no function around it.
  ASSERT_THROW_MSG(throw std::invalid_argument("bad"), std::invalid_argument, "bad");
}

TEST(ThrownTextTest, TakesAMatcherForTheText) {
  EXPECT_THROW_MSG_THAT(ThrowsRefused(), ReasonedError,
                        testing::AllOf(testing::HasSubstr("a.bmp"), testing::Not(testing::HasSubstr("\n"))));
  // The failure describes the expected text in the matcher's own words, so any matcher explains
  // itself here.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG_THAT(ThrowsRefused(), ReasonedError, testing::HasSubstr("b.bmp")),
                          "expected ReasonedError with a text that has substring \"b.bmp\"");
}

TEST(ThrownTextTest, SaysWhatHappenedInstead) {
  // The plain form wants the whole text: "Permission denied" is contained in what() but not equal
  // to it.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(ThrowsRefused(), ReasonedError, "Permission denied"),
                          "ThrowsRefused() threw ReasonedError with the text \"cannot write 'a.bmp': Permission "
                          "denied\", expected ReasonedError with a text that is equal to \"Permission denied\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG_HAS(ThrowsRefused(), ReasonedError, "b.bmp"),
                          "expected ReasonedError with a text that has substring \"b.bmp\"");
  // Equality holds for the reason too: "Permission" is only its beginning.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_REASON(ThrowsRefused(), ReasonedError, "Permission"),
                          "with the text \"Permission denied\", expected ReasonedError with a text that is equal to "
                          "\"Permission\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_REASON_HAS(ThrowsRefused(), ReasonedError, "No space"),
                          "has substring \"No space\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(ThrowsNothing(), ReasonedError, "x"),
                          "ThrowsNothing() threw nothing, expected ReasonedError with a text that is equal to \"x\"");
  // ReasonedError is a runtime_error and no invalid_argument, so the throw counts as another
  // exception, and its text is still shown.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(ThrowsRefused(), std::invalid_argument, "x"),
                          "ThrowsRefused() threw another exception, \"cannot write 'a.bmp': Permission denied\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(ThrowsAnInteger(), std::exception, "x"),
                          "threw something other than an exception");
  // The ASSERT form must fail fatally, which EXPECT_FATAL_FAILURE tells from an ordinary failure.
  EXPECT_FATAL_FAILURE(ASSERT_THROW_REASON(ThrowsNothing(), ReasonedError, "x"), "threw nothing");
}

}  // namespace

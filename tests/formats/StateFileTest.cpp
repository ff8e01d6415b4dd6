/*
 * Checks that a render's state survives being encoded and read back, from memory and from disk,
 * and that damaged files and unsound states are refused. A small sample and a picture-sized one
 * are encoded once each as a good file, and the refusal tests then spoil a copy of it in one place
 * and look for words of the expected message. The spoiling relies on byte offsets worked out from
 * the sample's own texts, so a change to those texts or to the file's layout must be carried into
 * the offset helpers. Bytes of the first version are made by converting a current encoding.
 */
#include "StateFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "FileComparison.h"
#include "FirstVersionState.h"
#include "PngFile.h"
#include "TemporaryDirectory.h"
#include "TestThreads.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// The seed shows in both the first and the last byte, so two values swapped or shifted by a byte
// compare unequal: Real(10) gives {10, 1, 2, 3, 4, 0x8A}.
Real6Bytes Real(std::uint8_t seed) { return {seed, 1, 2, 3, 4, static_cast<std::uint8_t>(seed ^ 0x80)}; }

// Each field gets a value of its own, so that a field lost or read into another's place breaks the
// comparison. The texts of a, b and c are 3, 2 and 4 bytes long, and the offsets below count on
// that.
RenderState SampleState(int checkpoints = 3) {
  RenderState state;
  RenderRecord& record = state.record;
  record.a = "1.5";
  record.b = "-2";
  record.c = "0,25";
  // Needs more than 32 bits, and stays above stepsDone, since a state with more steps done than
  // asked is refused.
  record.n = 1'000'000'000'000;
  record.firstPass.stepsDone = 123'456'789;
  record.firstPass.reached = {Real(10), Real(11)};
  record.firstPass.bounds = {Real(20), Real(21), Real(22), Real(23)};
  record.firstPass.complete = false;
  record.firstPass.segmentLength = 10000;
  for (int i = 0; i < checkpoints; ++i) {
    record.firstPass.checkpoints.push_back({Real(static_cast<std::uint8_t>(2 * i)), Real(static_cast<std::uint8_t>(2 * i + 1))});
  }
  record.countsComplete = true;
  record.options = "--tone log --palette viridis";
  // Six low words for 3x2 pixels, one of them the largest 32-bit value. The high word 2 belongs to
  // pixel 1, whose whole count is 2 * 2^32 + 70000 = 8590004592.
  state.counts = {3, 2, {0, 70000, 3, 0xFFFFFFFF, 5, 6}, {{1, 2}}};
  return state;
}

Bytes Encode(const RenderState& state) { return EncodeState(state.record, state.counts, kTestThreads); }

// Where the fields after the checkpoints start, for the sample's texts.
constexpr std::size_t kCheckpointCountAt = 94;
// The three texts start at 12, each after a 4-byte length: 12 + 7 + 6 + 8 = 33, where n stands,
// with stepsDone at 41 and the checkpoint count at 94. A checkpoint is two values of 6 bytes, so
// three of them put the width at 94 + 4 + 36 = 134.
std::size_t WidthAt(std::size_t checkpoints) { return kCheckpointCountAt + 4 + 12 * checkpoints; }

// Overwrites four bytes in place, lowest first, and leaves the size alone: 65536 becomes 0, 0, 1,
// 0. The caller keeps at + 3 inside the file.
void PutLE32(Bytes& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Where the counts start: after the options text and the high words.
std::size_t CountsAt(const RenderState& state) {
  // The 9 bytes are width, height and a flag; the two 4s are the options' length and the number of
  // high words, which take 8 bytes each. For LargeState this is 98 + 9 + 4 + 28 + 4 + 8 = 151.
  return WidthAt(state.record.firstPass.checkpoints.size()) + 9 + 4 + state.record.options.size() + 4 +
         8 * state.counts.carries.size();
}

// The qualifier is needed: an unqualified call would find this overload first, which hides the one
// that takes bytes.
Bytes FirstVersionOf(const RenderState& state) { return gyrel::FirstVersionOf(Encode(state)); }

TEST(StateFile, ReadsBackWhatWasWrittenAndReencodesToTheSameBytes) {
  const RenderState state = SampleState();
  const Bytes file = Encode(state);
  EXPECT_EQ(ReadState(file, kTestThreads), state);
  EXPECT_FILE_BYTES_EQ(Encode(ReadState(file, kTestThreads)), file);

  const TemporaryDirectory directory;
  const std::string path = (directory / "render.state").string();
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the reader opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
  EXPECT_EQ(ReadState(BoundedFileReader(path), kTestThreads), state);
}

// A picture of 1920x1080, mostly unvisited, hot in a band: its counts
// take many pieces, the last one short.
RenderState LargeState() {
  RenderState state = SampleState(0);
  // Pixel 5 has a high word but a low word of 0, as 5 is no multiple of 7, so its count is exactly
  // 2^32.
  state.counts = {1920, 1080, std::vector<std::uint32_t>(1920 * 1080), {{5, 1}}};
  for (std::size_t i = 0; i < state.counts.low.size(); i += 7) state.counts.low[i] = static_cast<std::uint32_t>(i % 1000);
  return state;
}

TEST(StateFile, CompressesLargeCountsAndReadsThemBack) {
  RenderState state = LargeState();
  const Bytes file = Encode(state);
  // The low words alone take 1920 * 1080 * 4 = 8294400 bytes; the file must stay below a quarter
  // of that, 2073600.
  EXPECT_LT(file.size(), state.counts.low.size() * 4 / 4);
  EXPECT_EQ(ReadState(file, kTestThreads), state);

  // All zero (a render stopped in its first pass) inflates at deflate's
  // largest ratio and must still be taken.
  std::fill(state.counts.low.begin(), state.counts.low.end(), 0);
  // Without this, pixel 5 would still count 2^32 and the picture would not be all zero.
  state.counts.carries.clear();
  EXPECT_EQ(ReadState(Encode(state), kTestThreads), state);
}

TEST(StateFile, WritesTheSameBytesAtEveryThreadCount) {
  const RenderState state = LargeState();
  // One thread's output is the reference: how the work is shared out must not show in the bytes.
  const Bytes file = EncodeState(state.record, state.counts, ThreadBudget(1));
  for (const int threads : {2, 3, 16}) {
    EXPECT_FILE_BYTES_EQ(EncodeState(state.record, state.counts, ThreadBudget(threads)), file) << threads;
    EXPECT_EQ(ReadState(file, ThreadBudget(threads)), state) << threads;
  }
}

TEST(StateFile, ReadsTheFirstVersionAsItWasWritten) {
  for (const RenderState& state : {SampleState(), LargeState()}) {
    const Bytes first = FirstVersionOf(state);
    // Byte 8 holds the version. Were the conversion to leave it at 2, the reads below would pass
    // without trying the older format.
    EXPECT_EQ(first[8], 1);
    EXPECT_EQ(ReadState(first, kTestThreads), state);
    // Written again, it takes this version.
    EXPECT_FILE_BYTES_EQ(Encode(ReadState(first, kTestThreads)), Encode(state));
    const TemporaryDirectory directory;
    const std::string path = (directory / "first.state").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(first.data()), static_cast<long>(first.size()));
    EXPECT_EQ(ReadState(BoundedFileReader(path), kTestThreads), state);
  }
}

// Both versions refuse alike what is not a whole state.
TEST(StateFile, RefusesAFileThatIsNotAWholeStateOfAVersionItReads) {
  for (const Bytes& good : {Encode(SampleState()), FirstVersionOf(SampleState())}) {
  const int version = good[8];
  // With three checkpoints the width is at 134 and the options' length at 143. The same offsets
  // serve both versions.
  const std::size_t widthAt = WidthAt(3), optionsAt = widthAt + 9;
  struct Fault {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // The checksum is not renewed after the damage, so a fault with a message of its own must be
  // found before the checksum is blamed. The limits are passed narrowly: 65535 * 4097 = 268496895
  // is just over 2^28 = 268435456, though both sides are allowed. Width 4 asks for 8 counts and
  // height 1 for 3, where 6 are stored. A top byte of 0x7F makes stepsDone huge yet still
  // positive.
  const std::vector<Fault> faults = {
      {"empty", [](Bytes& f) { f.clear(); }, "not a Gyrel state file"},
      {"a PNG", [](Bytes& f) { f = EncodePng(1, 1, std::vector<Colour>(1), kTestThreads); }, "not a Gyrel state file"},
      {"bad magic", [](Bytes& f) { f[1] = 'g'; }, "not a Gyrel state file"},
      {"a later version", [](Bytes& f) { f[8] = 3; }, "version 3, this program reads versions 1 to 2"},
      {"version 0", [](Bytes& f) { f[8] = 0; }, "version 0, this program reads versions 1 to 2"},
      {"cut in the header", [](Bytes& f) { f.resize(10); }, "ends too early"},
      {"cut in the checkpoints", [](Bytes& f) { f.resize(kCheckpointCountAt + 10); }, "ends too early"},
      {"cut in the counts", [&](Bytes& f) { f.resize(f.size() - 8); }, "counts"},
      {"cut before the checksum", [](Bytes& f) { f.resize(f.size() - 1); }, "counts"},
      {"bytes after the end", [](Bytes& f) { f.push_back(0); }, "bytes follow its counts"},
      {"a changed option", [&](Bytes& f) { f[optionsAt + 4] ^= 1; }, "checksum is wrong"},
      {"a changed checksum", [](Bytes& f) { f.back() ^= 0x40; }, "checksum is wrong"},
      {"a text past its bound", [](Bytes& f) { PutLE32(f, 12, (1u << 20) + 1); }, "longer than 1048576 bytes"},
      {"a text past the end", [](Bytes& f) { PutLE32(f, 12, 100000); }, "ends too early"},
      {"too many checkpoints", [](Bytes& f) { PutLE32(f, kCheckpointCountAt, (1u << 19) + 1); }, "checkpoints"},
      {"a side past 65535", [&](Bytes& f) { PutLE32(f, widthAt, 65536); }, "65536x2 pixels"},
      {"more than 2^28 pixels", [&](Bytes& f) { PutLE32(f, widthAt, 65535), PutLE32(f, widthAt + 4, 4097); },
       "65535x4097 pixels"},
      {"no pixels", [&](Bytes& f) { PutLE32(f, widthAt + 4, 0); }, "3x0 pixels"},
      {"a size bigger than its counts", [&](Bytes& f) { PutLE32(f, widthAt, 4); }, "fewer counts than its size"},
      {"a size smaller than its counts", [&](Bytes& f) { PutLE32(f, widthAt + 4, 1); }, "more counts than its size"},
      {"a size its bytes cannot hold", [&](Bytes& f) { PutLE32(f, widthAt, 60000); }, "too short to hold its counts"},
      {"a flag neither 0 nor 1", [&](Bytes& f) { f[widthAt + 8] = 2; }, "neither 0 nor 1"},
      {"more steps done than asked", [](Bytes& f) { f[41 + 7] = 0x7F; }, "more steps are done"},
      {"high words out of order",
       [&](Bytes& f) {
         // 143 + 4 + 28 + 4 = 179, the first high word's pixel index. The pixels are 0 to 5, so 6
         // lies just past the last.
         const std::size_t carryAt = optionsAt + 4 + SampleState().record.options.size() + 4;
         PutLE32(f, carryAt, 6);
       },
       "high words"},
  };
  for (const Fault& fault : faults) {
    // A fresh copy for each fault, so that damage does not add up and hide which check refused the
    // file.
    Bytes file = good;
    fault.damage(file);
    // A refusal is said in one line.
    EXPECT_THROW_MSG_THAT(ReadState(file, kTestThreads), StateFileError,
                          ::testing::AllOf(HasSubstr(fault.message), ::testing::Not(HasSubstr("\n"))))
        << fault.what << " (version " << version << ")";
  }
  }
}

TEST(StateFile, RefusesCountsInPiecesThatDoNotFit) {
  const RenderState state = LargeState();
  const Bytes good = Encode(state);
  const std::size_t firstPiece = CountsAt(state);
  const auto lengthAt = [&](std::size_t at) {
    return std::uint32_t{good[at]} | std::uint32_t{good[at + 1]} << 8 | std::uint32_t{good[at + 2]} << 16 |
           std::uint32_t{good[at + 3]} << 24;
  };
  // A piece is a 4-byte length followed by that many bytes, so the next piece's length comes right
  // after them.
  const std::size_t secondPiece = firstPiece + 4 + lengthAt(firstPiece);
  struct Fault {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // A length wrong by one also shifts where the next piece is looked for, so those cases ask only
  // that the message speak of the counts.
  const std::vector<Fault> faults = {
      {"a piece longer than the file", [&](Bytes& f) { PutLE32(f, firstPiece, 0x7FFFFFFF); }, "counts end too early"},
      {"a piece a byte too long", [&](Bytes& f) { PutLE32(f, firstPiece, lengthAt(firstPiece) + 1); }, "counts"},
      {"a piece a byte too short", [&](Bytes& f) { PutLE32(f, firstPiece, lengthAt(firstPiece) - 1); }, "counts"},
      {"a byte changed in the second piece", [&](Bytes& f) { f[secondPiece + 4 + 100] ^= 0x10; }, "counts"},
      {"the second piece's stream ends early", [&](Bytes& f) {
         // An empty stored block, final, in the place of the piece's data.
         const Bytes empty = {0x78, 0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01};
         const std::size_t length = lengthAt(secondPiece);
         f.erase(f.begin() + static_cast<long>(secondPiece + 4), f.begin() + static_cast<long>(secondPiece + 4 + length));
         f.insert(f.begin() + static_cast<long>(secondPiece + 4), empty.begin(), empty.end());
         // The length must match the 11 bytes put in, or the pieces after it would be misread and
         // the refusal would come from that instead of from the missing counts.
         PutLE32(f, secondPiece, static_cast<std::uint32_t>(empty.size()));
       }, "fewer counts than its size"},
  };
  for (const Fault& fault : faults) {
    Bytes file = good;
    fault.damage(file);
    EXPECT_THROW_MSG_THAT(ReadState(file, kTestThreads), StateFileError,
                          ::testing::AllOf(HasSubstr(fault.message), ::testing::Not(HasSubstr("\n"))))
        << fault.what;
  }
}

TEST(StateFile, WriterRefusesWhatTheReaderWouldNot) {
  const RenderState good = SampleState();
  // Each change breaks one rule of a state that otherwise encodes: a text one byte past its bound,
  // steps beyond n, a negative n, five counts for six pixels, and a high word of 0. The encoder
  // reports these as std::invalid_argument, not as the reader's StateFileError.
  const std::vector<std::function<void(RenderState&)>> faults = {
      [](RenderState& s) { s.record.a = std::string((1u << 20) + 1, '1'); },
      [](RenderState& s) { s.record.firstPass.stepsDone = s.record.n + 1; },
      [](RenderState& s) { s.record.n = -1; },
      [](RenderState& s) { s.counts.low.pop_back(); },
      [](RenderState& s) { s.counts.carries = {{1, 0}}; },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    RenderState state = good;
    faults[i](state);
    EXPECT_THROW(Encode(state), std::invalid_argument) << i;
  }
}

}  // namespace
}  // namespace gyrel

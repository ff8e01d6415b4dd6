/*
 * Writes and reads a render's record and pixel counts as one binary file closed by a CRC-32.
 * WriteState checks its input, sends the fields through StateWriter, which buffers and sums the
 * bytes on their way to the sink, and deflates the low words in pieces on several threads. The
 * Read template goes the other way over memory or a file through StateReader, testing lengths
 * before memory is taken for them. The two field sequences must match step for step, since the
 * file does not name its fields. Both sides derive the pieces from the pixel count alone.
 */
#include "StateFile.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "MemorySource.h"
#include "RunPieces.h"

namespace gyrel {
namespace {

// The layout, field by field, is in docs/file-formats.md. Every integer is
// little-endian; the file ends with the CRC-32 of all that comes before.
constexpr auto kMagic = kStateFileMagic;
// Version 1 kept the counts as one zlib stream; version 2, written since,
// keeps them in pieces that inflate each on its own, side by side on the
// threads the reader is given.
constexpr std::uint32_t kFirstVersion = 1;
constexpr std::uint32_t kVersion = 2;
// Part of the format of version 2: no piece says how many words it holds, and the reader works it
// out from this constant, so another value would make existing files unreadable.
constexpr std::size_t kWordsAPiece = std::size_t{1} << 16;
constexpr std::size_t kReal6Bytes = 6;
// Read multiplies this by the checkpoint count to see that they fit in what is left: 1000
// checkpoints need 12000 bytes.
constexpr std::size_t kPointBytes = 2 * kReal6Bytes;
constexpr std::size_t kCarryBytes = 8;
constexpr std::size_t kCrcBytes = 4;
constexpr std::size_t kCountBytes = 4;
// Deflate makes at most 258 bytes of 2 bits; a file too short to hold its
// counts at that rate is refused before room for them is taken.
constexpr std::uint64_t kMaxInflation = 1032;
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
constexpr std::uint64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void Damaged(const std::string& what) { throw StateFileError("damaged state file: " + what); }

// ---- writing

class StateWriter {
 public:
  explicit StateWriter(const ByteSink& sink) : sink_(sink) {}

  // Appends without handing on: the buffer grows until a caller flushes, which is why the loops
  // over checkpoints, carries and pieces call Flush as they go.
  void Bytes(std::span<const std::uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
  void U8(std::uint8_t value) { buffer_.push_back(value); }
  void U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void U64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) U8(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Text(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    Bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  void Point(const Real6Point& point) {
    Bytes(point[0]);
    Bytes(point[1]);
  }

  // Hands what is buffered on once it is a piece's worth, or when `all`.
  void Flush(bool all = false) {
    if (buffer_.empty() || (!all && buffer_.size() < kPieceBytes)) return;
    // The sum is taken as bytes leave the buffer, so it runs over them once and in file order,
    // however they were grouped.
    crc_ = crc32_z(crc_, buffer_.data(), buffer_.size());
    sink_(buffer_);
    buffer_.clear();
  }

  // Must be the last call. The CRC goes to the sink directly and not through Flush, so that it
  // does not enter its own sum.
  void Finish() {
    Flush(true);
    U32(static_cast<std::uint32_t>(crc_));
    sink_(buffer_);
    buffer_.clear();
  }

 private:
  const ByteSink& sink_;
  std::vector<std::uint8_t> buffer_;
  uLong crc_ = crc32(0, nullptr, 0);
};

// The low words little-endian, in pieces of kWordsAPiece words (the last
// the rest), each deflated as a zlib stream of its own after its length.
// Where a piece falls depends on the picture alone, so the bytes are the
// same at every thread count. Zlib's quickest level: a state is also
// written when a render is stopped, and must not keep it waiting (at
// 1920x1080 a fifth of the time of the default level, for a sixth more
// bytes).
std::vector<std::uint8_t> DeflatedPiece(std::span<const std::uint32_t> words) {
  std::vector<std::uint8_t> plain;
  std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(words.data()), words.size_bytes());
  // On a little-endian host the words already lie in memory as the file wants them and are
  // deflated in place; elsewhere `plain` holds the reordered copy and must live until deflate is
  // done.
  if constexpr (std::endian::native != std::endian::little) {
    plain.reserve(words.size_bytes());
    for (const std::uint32_t word : words) {
      for (std::size_t i = 0; i < kCountBytes; ++i) plain.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    }
    bytes = plain;
  }
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
  // With deflateBound's room a single call with Z_FINISH reaches the end of the stream, so no loop
  // is needed.
  std::vector<std::uint8_t> packed(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  const int status = deflate(&stream, Z_FINISH);
  packed.resize(packed.size() - stream.avail_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::bad_alloc();
  return packed;
}

// Rounds up: 1920x1080 has 2073600 words, 31 full pieces of 65536 and a last one of 41984, so 32.
std::size_t PiecesOf(std::size_t words) { return (words + kWordsAPiece - 1) / kWordsAPiece; }

// `i` must be below PiecesOf(low.size()); past it the unsigned subtraction would wrap.
std::span<const std::uint32_t> Piece(std::span<const std::uint32_t> low, std::size_t i) {
  const std::size_t first = i * kWordsAPiece;
  return low.subspan(first, std::min(kWordsAPiece, low.size() - first));
}

// A round of pieces a thread is deflated at once, then handed on in order:
// the file is still written as it is made.
void WriteCounts(StateWriter& writer, std::span<const std::uint32_t> low, ThreadBudget threads) {
  const std::size_t pieces = PiecesOf(low.size());
  // Only one round's packed pieces are held at a time: with 32 pieces and 6 threads there are five
  // rounds of 6 and one of 2. The round size decides when bytes are handed on, not what they are.
  const std::size_t round = static_cast<std::size_t>(threads.Threads());
  std::vector<std::vector<std::uint8_t>> packed(std::min(round, pieces));
  for (std::size_t first = 0; first < pieces; first += round) {
    const int count = static_cast<int>(std::min(round, pieces - first));
    // Each call fills the entry of its own index, so the threads need no lock, and the loop below
    // restores file order whichever finishes first.
    RunPieces(count, threads, [&](int i) {
      const std::size_t at = static_cast<std::size_t>(i);
      packed[at] = DeflatedPiece(Piece(low, first + at));
    });
    for (int i = 0; i < count; ++i) {
      std::vector<std::uint8_t>& piece = packed[static_cast<std::size_t>(i)];
      writer.U32(static_cast<std::uint32_t>(piece.size()));
      writer.Bytes(piece);
      writer.Flush();
      piece = {};
    }
  }
}

// Runs before a byte reaches the sink, so a refused record leaves no partial output behind.
void CheckWritable(const RenderRecord& record, const VisitCounts& counts, const StateLimits& limits) {
  const auto fault = [](const std::string& what) { throw std::invalid_argument("WriteState: " + what); };
  for (const std::string* text : {&record.a, &record.b, &record.c, &record.options}) {
    if (text->size() > limits.maxTextBytes) fault("a text is too long");
  }
  const FirstPassProgress& first = record.firstPass;
  // The counts are written as unsigned 64-bit values, so a negative one would come out past 2^63 -
  // 1, which StateReader::Count refuses.
  if (record.n < 0 || first.stepsDone < 0 || first.stepsDone > record.n || first.segmentLength < 0) {
    fault("the step counts are out of order");
  }
  if (first.checkpoints.size() > limits.maxCheckpoints) fault("too many checkpoints");
  if (!counts.IsWellFormed() || static_cast<std::uint32_t>(counts.width) > limits.maxSide ||
      static_cast<std::uint32_t>(counts.height) > limits.maxSide || counts.Pixels() > limits.maxPixels) {
    fault("the counts are not well formed or too large");
  }
}

// ---- reading

// Inflates one piece of counts into `words`, which it must fill exactly;
// says what is wrong, or nothing.
std::string Inflated(std::span<const std::uint8_t> packed, std::span<std::uint32_t> words) {
  // Faults are returned, not thrown, so that CountsInPieces can report the first one in file order
  // whichever thread met it; running out of memory still throws.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(words.data());
  stream.avail_out = static_cast<uInt>(words.size_bytes());
  int status = inflate(&stream, Z_FINISH);
  // Past the piece's counts, one more byte shows there are too many.
  std::uint8_t spare = 0;
  bool tooMany = false;
  // The output can be full before zlib has seen the end of the stream and checked its checksum.
  // The spare byte gives it room to go on: a good stream ends without using it, one that is too
  // long writes into it.
  if (stream.avail_out == 0 && status != Z_STREAM_END && status != Z_DATA_ERROR && status != Z_MEM_ERROR) {
    stream.next_out = &spare;
    stream.avail_out = 1;
    status = inflate(&stream, Z_FINISH);
    tooMany = stream.avail_out == 0;
  }
  const uInt unused = stream.avail_in;
  const std::uint64_t produced = stream.total_out;
  inflateEnd(&stream);
  if (tooMany) return "it holds more counts than its size";
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status == Z_BUF_ERROR && unused == 0) return "its counts end too early";
  if (status != Z_STREAM_END) return "its counts cannot be inflated";
  if (unused != 0) return "bytes follow its counts";
  if (produced != words.size_bytes()) return "it holds fewer counts than its size";
  return {};
}

// The words were inflated as raw little-endian bytes; on a big-endian host the bytes 01 02 03 04
// load as 0x01020304 and are turned into 0x04030201.
void ToNativeOrder(std::vector<std::uint32_t>& low) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::uint32_t& word : low) {
      word = (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
    }
  }
}

// Reads the fields in order over a source that reads by offset, and keeps
// the CRC of what it has read.
template <class Source>
class StateReader {
 public:
  explicit StateReader(const Source& source) : source_(source), size_(source.Size()) {}

  std::uint64_t Left() const { return size_ - at_; }
  // Covers what has been read so far, so it must be taken before the stored CRC is read.
  std::uint32_t Crc() const { return static_cast<std::uint32_t>(crc_); }

  void Read(std::span<std::uint8_t> bytes) {
    if (bytes.size() > Left() || source_.ReadAt(at_, bytes) != bytes.size()) Damaged("it ends too early");
    crc_ = crc32_z(crc_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  std::uint8_t U8() {
    std::uint8_t byte = 0;
    Read({&byte, 1});
    return byte;
  }
  bool Flag(const char* what) {
    const std::uint8_t byte = U8();
    if (byte > 1) Damaged(std::string(what) + " is neither 0 nor 1");
    return byte == 1;
  }
  std::uint32_t U32() {
    std::array<std::uint8_t, 4> bytes{};
    Read(bytes);
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
  }
  std::uint64_t U64() {
    // The low half is read in a statement of its own because the operands of | have no fixed order
    // of evaluation.
    const std::uint64_t low = U32();
    return low | std::uint64_t{U32()} << 32;
  }
  std::int64_t Count(const char* what) {
    const std::uint64_t value = U64();
    // 2^63 and above would turn negative in the cast.
    if (value > kMaxInt64) Damaged(std::string(what) + " is past 2^63 - 1");
    return static_cast<std::int64_t>(value);
  }
  std::string Text(std::uint32_t maxBytes, const char* what) {
    const std::uint32_t length = U32();
    // Both tests come before the string is made, so a length of 4000000000 in a short file fails
    // without taking that memory.
    if (length > maxBytes) Damaged(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
    if (length > Left()) Damaged("it ends too early");
    std::string text(length, '\0');
    Read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
    return text;
  }
  Real6Point Point() {
    Real6Point point{};
    Read(point[0]);
    Read(point[1]);
    return point;
  }

  // The rest but the CRC is the deflated low words, `pixels` of them.
  // Room for them is taken only once the rest can hold them.
  void Counts(std::vector<std::uint32_t>& low, std::size_t pixels) {
    if (Left() < kCrcBytes) Damaged("it ends too early");
    const std::uint64_t packed = Left() - kCrcBytes;
    const std::uint64_t bytes = std::uint64_t{pixels} * kCountBytes;
    // For 1920x1080 the counts are 8294400 bytes, so at least 8038 packed bytes are needed: 8037
    // could give 8294248 at most.
    if (bytes > packed * kMaxInflation + 64) Damaged("it is too short to hold its counts");
    low.assign(pixels, 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
    stream.next_out = reinterpret_cast<Bytef*>(low.data());
    stream.avail_out = static_cast<uInt>(bytes);
    std::vector<std::uint8_t> piece(kPieceBytes);
    std::uint64_t unread = packed;
    int status = Z_OK;
    std::uint8_t spare = 0;
    bool tooMany = false;
    // Z_BUF_ERROR only says that zlib could not go on with the input or room it had, so the loop
    // carries on; it stops once the input is used up.
    while (status == Z_OK || status == Z_BUF_ERROR) {
      if (stream.avail_in == 0) {
        if (unread == 0) break;
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(unread, piece.size()));
        Read({piece.data(), take});
        unread -= take;
        stream.next_in = piece.data();
        stream.avail_in = static_cast<uInt>(take);
      }
      // Past the declared counts, one more byte shows there are too many.
      const bool full = stream.avail_out == 0;
      if (full) {
        stream.next_out = &spare;
        stream.avail_out = 1;
      }
      status = inflate(&stream, Z_NO_FLUSH);
      if (full && stream.avail_out == 0) {
        tooMany = true;
        break;
      }
    }
    const uInt unused = stream.avail_in;
    const bool ended = status == Z_STREAM_END;
    const std::uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    if (tooMany) Damaged("it holds more counts than its size");
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (!ended && unread == 0 && unused == 0 && status != Z_DATA_ERROR) Damaged("its counts end too early");
    if (!ended) Damaged("its counts cannot be inflated");
    if (unused != 0 || unread != 0) Damaged("bytes follow its counts");
    if (produced != bytes) Damaged("it holds fewer counts than its size");
    ToNativeOrder(low);
  }

  // Version 2: the rest but the CRC is the low words in pieces, each its
  // length and a zlib stream. The lengths are walked first; then each piece
  // is read, checked and inflated into its place, a piece at a time on each
  // of the threads, and the CRCs of the pieces are joined in order.
  void CountsInPieces(std::vector<std::uint32_t>& low, std::size_t pixels, ThreadBudget threads) {
    if (Left() < kCrcBytes) Damaged("it ends too early");
    const std::size_t pieces = PiecesOf(pixels);
    const std::uint64_t packed = Left() - kCrcBytes;
    const std::uint64_t bytes = std::uint64_t{pixels} * kCountBytes;
    if (bytes > packed * kMaxInflation + 64 * std::uint64_t{pieces}) Damaged("it is too short to hold its counts");
    // What one thread learns about one piece. Each call writes only its own Place and its own
    // stretch of `low`, so nothing is locked.
    struct Place {
      std::uint64_t at = 0;
      std::uint32_t length = 0;
      uLong crc = 0;
      std::string fault;
    };
    std::vector<Place> places(pieces);
    const std::uint64_t end = at_ + packed;
    std::uint64_t at = at_;
    // Only the lengths are read here, hopping from one to the next, so that a broken chain is
    // found before room is taken for the counts. `at` never passes `end`, which keeps the
    // subtractions from wrapping.
    for (Place& place : places) {
      std::array<std::uint8_t, 4> length{};
      if (end - at < length.size() || source_.ReadAt(at, length) != length.size()) Damaged("its counts end too early");
      place.at = at;
      place.length = std::uint32_t{length[0]} | std::uint32_t{length[1]} << 8 | std::uint32_t{length[2]} << 16 |
                     std::uint32_t{length[3]} << 24;
      at += length.size();
      if (place.length > end - at) Damaged("its counts end too early");
      at += place.length;
    }
    if (at != end) Damaged("bytes follow its counts");
    low.resize(pixels);
    // The threads go to source_.ReadAt by offset and not through Read, whose at_ and crc_ they
    // would share; the source must allow such calls side by side.
    RunPieces(static_cast<int>(pieces), threads, [&](int i) {
      Place& place = places[static_cast<std::size_t>(i)];
      // The four length bytes are read again with the stream, because the file's CRC covers them
      // too.
      std::vector<std::uint8_t> piece(kCountBytes + place.length);
      if (source_.ReadAt(place.at, piece) != piece.size()) {
        place.fault = "it ends too early";
        return;
      }
      place.crc = crc32_z(crc32(0, nullptr, 0), piece.data(), piece.size());
      // The same cut as Piece makes when writing: piece 2 starts at word 131072.
      const std::size_t first = static_cast<std::size_t>(i) * kWordsAPiece;
      place.fault = Inflated(std::span(piece).subspan(kCountBytes),
                             std::span(low).subspan(first, std::min(kWordsAPiece, pixels - first)));
    });
    // In piece order, because crc32_combine joins the sum of a stretch to that of the bytes just
    // before it, and needs the second stretch's length. It gives the sum that one reading from
    // front to back would have given.
    for (const Place& place : places) {
      if (!place.fault.empty()) Damaged(place.fault);
      crc_ = crc32_combine(crc_, place.crc, static_cast<z_off_t>(kCountBytes + place.length));
    }
    // Puts the reader at the stored CRC, as if the pieces had gone through Read.
    at_ = end;
    ToNativeOrder(low);
  }

 private:
  const Source& source_;
  const std::uint64_t size_;
  std::uint64_t at_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);
};

template <class Source>
RenderState Read(const Source& source, ThreadBudget threads, const StateLimits& limits) {
  StateReader<Source> reader(source);
  std::array<std::uint8_t, kMagic.size()> magic{};
  // Looked at outside the reader, so that a foreign or very short file is called no state file
  // rather than a damaged one.
  if (source.ReadAt(0, magic) != magic.size() || magic != kMagic) {
    throw StateFileError("not a Gyrel state file");
  }
  // Read again through the reader, since the file's sum starts at its first byte.
  reader.Read(magic);
  const std::uint32_t version = reader.U32();
  if (version < kFirstVersion || version > kVersion) {
    throw StateFileError("a Gyrel state file of version " + std::to_string(version) + ", this program reads versions " +
                         std::to_string(kFirstVersion) + " to " + std::to_string(kVersion));
  }
  RenderState state;
  RenderRecord& record = state.record;
  record.a = reader.Text(limits.maxTextBytes, "parameter a");
  record.b = reader.Text(limits.maxTextBytes, "parameter b");
  record.c = reader.Text(limits.maxTextBytes, "parameter c");
  record.n = reader.Count("n");
  FirstPassProgress& first = record.firstPass;
  first.stepsDone = reader.Count("the steps done");
  if (first.stepsDone > record.n) Damaged("more steps are done than asked for");
  first.reached = reader.Point();
  for (Real6Bytes& bound : first.bounds) reader.Read(bound);
  first.complete = reader.Flag("the first pass's completeness");
  first.segmentLength = reader.Count("the segment length");
  const std::uint32_t checkpoints = reader.U32();
  if (checkpoints > limits.maxCheckpoints) Damaged("more than " + std::to_string(limits.maxCheckpoints) + " checkpoints");
  if (std::uint64_t{checkpoints} * kPointBytes > reader.Left()) Damaged("it ends too early");
  first.checkpoints.resize(checkpoints);
  for (Real6Point& point : first.checkpoints) point = reader.Point();

  VisitCounts& counts = state.counts;
  const std::uint32_t width = reader.U32(), height = reader.U32();
  // The product is taken in 64 bits: 65536 by 65536 would be 0 in 32.
  if (width == 0 || height == 0 || width > limits.maxSide || height > limits.maxSide ||
      std::uint64_t{width} * height > limits.maxPixels) {
    Damaged("a picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
  counts.width = static_cast<int>(width);
  counts.height = static_cast<int>(height);
  const std::size_t pixels = std::size_t{width} * height;
  record.countsComplete = reader.Flag("the counts' completeness");
  record.options = reader.Text(limits.maxTextBytes, "the options text");
  const std::uint32_t carries = reader.U32();
  if (carries > pixels || std::uint64_t{carries} * kCarryBytes > reader.Left()) Damaged("too many high words");
  counts.carries.resize(carries);
  for (std::size_t i = 0; i < carries; ++i) {
    VisitCarry& carry = counts.carries[i];
    carry.pixel = reader.U32();
    carry.high = reader.U32();
    // Pixels must rise strictly and no high word may be 0, so one set of counts has one spelling:
    // pixels 5, 9, 9 are refused.
    if (carry.pixel >= pixels || carry.high == 0 || (i > 0 && carry.pixel <= counts.carries[i - 1].pixel)) {
      Damaged("its high words are not in order");
    }
  }
  if (version == kFirstVersion) {
    reader.Counts(counts.low, pixels);
  } else {
    reader.CountsInPieces(counts.low, pixels, threads);
  }
  // Taken before the next U32, which adds its own four bytes to the sum. Both count readers stop
  // four bytes from the end, so nothing can follow the CRC.
  const std::uint32_t crc = reader.Crc();
  if (reader.U32() != crc) Damaged("its checksum is wrong");
  return state;
}

}  // namespace

void WriteState(const RenderRecord& record, const VisitCounts& counts, const ByteSink& sink, ThreadBudget threads) {
  CheckWritable(record, counts, StateLimits{});
  StateWriter writer(sink);
  // From here the order of calls is the file's layout: a field moved, added or dropped must be
  // matched in Read, and calls for a new version number.
  writer.Bytes(kMagic);
  writer.U32(kVersion);
  writer.Text(record.a);
  writer.Text(record.b);
  writer.Text(record.c);
  writer.U64(static_cast<std::uint64_t>(record.n));
  const FirstPassProgress& first = record.firstPass;
  writer.U64(static_cast<std::uint64_t>(first.stepsDone));
  writer.Point(first.reached);
  for (const Real6Bytes& bound : first.bounds) writer.Bytes(bound);
  writer.U8(first.complete ? 1 : 0);
  writer.U64(static_cast<std::uint64_t>(first.segmentLength));
  writer.U32(static_cast<std::uint32_t>(first.checkpoints.size()));
  for (const Real6Point& point : first.checkpoints) {
    writer.Point(point);
    writer.Flush();
  }
  writer.U32(static_cast<std::uint32_t>(counts.width));
  writer.U32(static_cast<std::uint32_t>(counts.height));
  writer.U8(record.countsComplete ? 1 : 0);
  writer.Text(record.options);
  writer.U32(static_cast<std::uint32_t>(counts.carries.size()));
  for (const VisitCarry& carry : counts.carries) {
    writer.U32(static_cast<std::uint32_t>(carry.pixel));
    writer.U32(carry.high);
    writer.Flush();
  }
  // Must come last before Finish: the reader takes all but the final four bytes as counts.
  WriteCounts(writer, counts.low, threads);
  writer.Finish();
}

std::vector<std::uint8_t> EncodeState(const RenderRecord& record, const VisitCounts& counts, ThreadBudget threads) {
  std::vector<std::uint8_t> file;
  // The temporary ByteSink made from the lambda lives until WriteState returns, which is as long
  // as StateWriter's reference needs it.
  WriteState(
      record, counts, [&](std::span<const std::uint8_t> bytes) { file.insert(file.end(), bytes.begin(), bytes.end()); },
      threads);
  return file;
}

RenderState ReadState(std::span<const std::uint8_t> file, ThreadBudget threads, const StateLimits& limits) {
  return Read(MemorySource(file), threads, limits);
}

RenderState ReadState(const BoundedFileReader& file, ThreadBudget threads, const StateLimits& limits) {
  return Read(file, threads, limits);
}

}  // namespace gyrel

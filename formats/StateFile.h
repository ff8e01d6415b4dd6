#pragma once
// A render's state file: what a render needs to go on, to be drawn again at
// another size or in other colours, or to be extended to more steps. The
// layout is in docs/file-formats.md ("The state file").

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoundedFileReader.h"
#include "ByteSink.h"
#include "PictureLimits.h"
#include "ThreadBudget.h"
#include "VisitCounts.h"

namespace gyrel {

// The first bytes of every state file, of any version.
inline constexpr std::array<std::uint8_t, 8> kStateFileMagic = {0x89, 'G', 'Y', 'R', 'E', 'L', 'S', '\n'};

// The file is not a Gyrel state file, is of another version, or is
// damaged; what() says which, on one line.
class StateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A six-byte real as the engine keeps it: the bytes of a 48-bit
// little-endian word, the exponent first.
using Real6Bytes = std::array<std::uint8_t, 6>;
using Real6Point = std::array<Real6Bytes, 2>;  // x, y

struct FirstPassProgress {
  std::int64_t stepsDone = 0;
  Real6Point reached{};                  // the point after stepsDone steps
  std::array<Real6Bytes, 4> bounds{};    // xmin, xmax, ymin, ymax so far
  bool complete = false;
  std::int64_t segmentLength = 0;        // steps between checkpoints; 0: none kept
  std::vector<Real6Point> checkpoints;   // after 0, 1, 2... segments
  bool operator==(const FirstPassProgress&) const = default;
};

// Everything but the counts.
struct RenderRecord {
  std::string a, b, c;  // the parameters as typed
  std::int64_t n = 0;   // the iterations asked for
  FirstPassProgress firstPass;
  bool countsComplete = false;  // the plot has finished
  std::string options;          // what else decides the picture, as text
  bool operator==(const RenderRecord&) const = default;
};

struct RenderState {
  RenderRecord record;
  VisitCounts counts;
  bool operator==(const RenderState&) const = default;
};

// What the reader takes on: the largest state a Gyrel render leaves, and
// no more, so that no file makes it take much memory or time.
struct StateLimits {
  std::uint32_t maxSide = kMaxPictureSide;
  std::uint64_t maxPixels = kMaxPicturePixels;
  // A checkpoint for each of at most 2^18 segments, and room beside.
  std::uint32_t maxCheckpoints = std::uint32_t{1} << 19;
  // Each parameter and the options text, as a PNG's texts are bounded.
  std::uint32_t maxTextBytes = std::uint32_t{1} << 20;
};

// Writes the state in pieces; the counts are compressed as they go, a piece
// on each of `threads`, and are never copied whole. The bytes do not
// depend on the threads. Throws std::invalid_argument where the record or
// the counts are out of what the reader takes (the default limits).
void WriteState(const RenderRecord& record, const VisitCounts& counts, const ByteSink& sink, ThreadBudget threads);
std::vector<std::uint8_t> EncodeState(const RenderRecord& record, const VisitCounts& counts, ThreadBudget threads);

// Reads this version's files and the first version's, their counts
// inflated on `threads`. Throws StateFileError (and FileReadError from a
// file). A file that reads re-encodes to a file that reads the same.
RenderState ReadState(std::span<const std::uint8_t> file, ThreadBudget threads, const StateLimits& limits = {});
RenderState ReadState(const BoundedFileReader& file, ThreadBudget threads, const StateLimits& limits = {});

}  // namespace gyrel

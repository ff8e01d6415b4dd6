// The state file reader, given any bytes, run under libFuzzer's memory
// limits (scripts/fuzz gives this target -malloc_limit_mb and
// -rss_limit_mb): it either refuses the file or gives a state within its
// limits, which written again reads the same and writes the same bytes;
// and a file holding the bytes reads as the bytes do. The bytes are read
// again with their checksum made right, so that every field reaches the
// check of what a render leaves: a state it passes holds as a render
// leaves it, and one it refuses is said in one line.

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BoundedFileReader.h"
#include "FuzzCheck.h"
#include "OrbitScan.h"
#include "Real6.h"
#include "Segments.h"
#include "StateConsistency.h"
#include "StateFile.h"

namespace {

using gyrel::fuzz::Check;

std::optional<gyrel::RenderState> Read(std::span<const std::uint8_t> file) {
  try {
    return gyrel::ReadState(file, gyrel::ThreadBudget(2));
  } catch (const gyrel::StateFileError&) {
    return std::nullopt;
  }
}

std::optional<gyrel::RenderState> ReadAsFile(std::span<const std::uint8_t> bytes) {
  const int descriptor = ::memfd_create("state-file", MFD_CLOEXEC);
  Check(descriptor >= 0, "a memory file is made");
  Check(::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "it is written");
  std::optional<gyrel::RenderState> state;
  try {
    state = gyrel::ReadState(gyrel::BoundedFileReader("/proc/self/fd/" + std::to_string(descriptor)),
                             gyrel::ThreadBudget(2));
  } catch (const gyrel::StateFileError&) {
  }
  ::close(descriptor);
  return state;
}

// The bytes with their last four the CRC-32 of the rest, as the writer ends a file.
std::vector<std::uint8_t> WithRightChecksum(std::span<const std::uint8_t> file) {
  std::vector<std::uint8_t> bytes(file.begin(), file.end());
  if (bytes.size() < 4) return bytes;
  const std::size_t body = bytes.size() - 4;
  const uLong crc = crc32_z(crc32(0, nullptr, 0), bytes.data(), body);
  for (std::size_t i = 0; i < 4; ++i) bytes[body + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  return bytes;
}

double ValueOf(const gyrel::Real6Bytes& bytes) { return gyrel::DoubleOf(gyrel::Real6{bytes}); }

bool Holds(const std::array<gyrel::Real6Bytes, 4>& bounds, const gyrel::Real6Point& point) {
  const double x = ValueOf(point[0]), y = ValueOf(point[1]);
  return ValueOf(bounds[0]) <= x && x <= ValueOf(bounds[1]) && ValueOf(bounds[2]) <= y && y <= ValueOf(bounds[3]);
}

// What a state the check passes holds, said again plainly.
void CheckAsARenderLeavesIt(const gyrel::RenderState& state) {
  const gyrel::RenderRecord& record = state.record;
  const gyrel::FirstPassProgress& first = record.firstPass;
  Check(record.n >= 1 && first.stepsDone <= record.n, "it asks for steps, no fewer than it has done");
  Check(first.segmentLength >= gyrel::kMinSegment && first.segmentLength % gyrel::kProgressEvery == 0,
        "its segments are a render's");
  Check(static_cast<std::int64_t>(first.checkpoints.size()) ==
                gyrel::SegmentCount(first.stepsDone, first.segmentLength) &&
            static_cast<std::int64_t>(first.checkpoints.size()) <= gyrel::kMaxSegments,
        "a checkpoint starts every segment begun, of no more than a render keeps");
  Check(first.complete == (first.stepsDone == record.n) &&
            (first.complete || first.stepsDone % gyrel::kProgressEvery == 0),
        "its first pass stopped between blocks or is done");
  Check(first.checkpoints.empty() || first.checkpoints.front() == gyrel::Real6Point{},
        "the first checkpoint is the start");
  const auto stored = [](const gyrel::Real6Bytes& bytes) { return bytes[0] != 0 || bytes == gyrel::Real6Bytes{}; };
  for (const gyrel::Real6Bytes& bound : first.bounds) Check(stored(bound), "its bounds are stored values");
  if (first.stepsDone == 0) {
    const gyrel::OrbitBounds seed = gyrel::SeedBounds();
    Check(first.bounds == std::array{seed.xmin.Bytes().bytes, seed.xmax.Bytes().bytes, seed.ymin.Bytes().bytes,
                                     seed.ymax.Bytes().bytes} &&
              first.reached == gyrel::Real6Point{},
          "a pass not begun has the seed bounds, at the start");
  } else if (first.stepsDone >= 3) {
    Check(ValueOf(first.bounds[0]) <= ValueOf(first.bounds[1]) && ValueOf(first.bounds[2]) <= ValueOf(first.bounds[3]),
          "its bounds are in order");
    Check(Holds(first.bounds, first.reached), "its bounds hold the point reached");
    for (std::size_t k = 1; k < first.checkpoints.size(); ++k) {
      Check(Holds(first.bounds, first.checkpoints[k]), "its bounds hold every checkpoint after the start");
    }
  }
  if (!record.countsComplete) {
    Check(state.counts.carries.empty() &&
              std::all_of(state.counts.low.begin(), state.counts.low.end(), [](std::uint32_t low) { return low == 0; }),
          "its counts are empty before the plot");
  }
}

// Either refused in one line or as a render leaves it, and so again once
// written and read back.
void CheckConsistency(const gyrel::RenderState& state) {
  const std::string fault = gyrel::InconsistencyOf(state);
  Check(fault.find('\n') == std::string::npos, "a fault is said in one line");
  if (!fault.empty()) return;
  CheckAsARenderLeavesIt(state);
  const std::optional<gyrel::RenderState> again = Read(gyrel::EncodeState(state.record, state.counts, gyrel::ThreadBudget(2)));
  Check(again && gyrel::InconsistencyOf(*again).empty(), "written again it is still a render's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  if (const std::optional<gyrel::RenderState> summed = Read(WithRightChecksum(file))) CheckConsistency(*summed);
  const std::optional<gyrel::RenderState> state = Read(file);
  Check(ReadAsFile(file) == state, "a file reads as its bytes do");
  if (!state) return 0;

  const gyrel::StateLimits limits;
  Check(state->counts.IsWellFormed(), "the counts are well formed");
  Check(state->counts.low.size() <= limits.maxPixels, "the counts are within the limits");
  Check(state->record.firstPass.checkpoints.size() <= limits.maxCheckpoints, "the checkpoints are within the limits");
  Check(state->record.firstPass.stepsDone <= state->record.n, "no more steps are done than asked for");

  // The counts may have been deflated otherwise than this writer does; once
  // written by it, a state keeps its bytes.
  const std::vector<std::uint8_t> written =
      gyrel::EncodeState(state->record, state->counts, gyrel::ThreadBudget(2));
  const std::optional<gyrel::RenderState> again = Read(written);
  Check(again == state, "a state written again reads the same");
  Check(gyrel::EncodeState(again->record, again->counts, gyrel::ThreadBudget(2)) == written,
        "and is written to the same bytes");
  CheckConsistency(*state);
  return 0;
}

// The state file reader, given any bytes, run under libFuzzer's memory
// limits (scripts/fuzz gives this target -malloc_limit_mb and
// -rss_limit_mb): it either refuses the file or gives a state within its
// limits, which written again reads the same and writes the same bytes;
// and a file holding the bytes reads as the bytes do.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BoundedFileReader.h"
#include "FuzzCheck.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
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
  return 0;
}

// The PNG text reader, given any bytes, run under libFuzzer's memory limits
// (scripts/fuzz gives this target -malloc_limit_mb and -rss_limit_mb): it
// either refuses the file or gives texts within its limits; what it gives
// under tight limits it gives the same under the usual ones; and a file
// holding the bytes reads as the bytes do.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BoundedFileReader.h"
#include "FuzzCheck.h"
#include "PngTextReader.h"

namespace {

using gyrel::fuzz::Check;

std::optional<std::vector<gyrel::PngText>> Read(std::span<const std::uint8_t> file,
                                                const gyrel::PngTextLimits& limits) {
  try {
    return gyrel::ReadPngTexts(file, limits);
  } catch (const gyrel::PngReadError&) {
    return std::nullopt;
  }
}

bool WithinLimits(const std::vector<gyrel::PngText>& texts, const gyrel::PngTextLimits& limits) {
  if (texts.size() > static_cast<std::size_t>(limits.maxTexts)) return false;
  for (const gyrel::PngText& text : texts) {
    // Latin-1 turned into UTF-8 takes at most two bytes a letter.
    if (text.keyword.empty() || text.keyword.size() > 2 * 79 || text.text.size() > 2 * limits.maxTextBytes) {
      return false;
    }
  }
  return true;
}

// The same bytes through a file of the reader's own: a memory file is a
// regular one.
std::optional<std::vector<gyrel::PngText>> ReadAsFile(std::span<const std::uint8_t> bytes) {
  const int descriptor = ::memfd_create("png-texts", MFD_CLOEXEC);
  Check(descriptor >= 0, "a memory file is made");
  Check(::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "it is written");
  std::optional<std::vector<gyrel::PngText>> texts;
  try {
    texts = gyrel::ReadPngTexts(gyrel::BoundedFileReader("/proc/self/fd/" + std::to_string(descriptor)));
  } catch (const gyrel::PngReadError&) {
  }
  ::close(descriptor);
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const gyrel::PngTextLimits usual;
  const std::optional<std::vector<gyrel::PngText>> texts = Read(file, usual);
  Check(!texts || WithinLimits(*texts, usual), "the texts are within the usual limits");

  const gyrel::PngTextLimits tight{.maxSide = 64, .maxPixels = 1024, .maxTexts = 2, .maxTextBytes = 256,
                                   .maxBytesRead = 1024};
  const std::optional<std::vector<gyrel::PngText>> tightTexts = Read(file, tight);
  Check(!tightTexts || WithinLimits(*tightTexts, tight), "the texts are within tight limits");
  Check(!tightTexts || tightTexts == texts, "what tight limits allow reads the same under the usual ones");

  Check(ReadAsFile(file) == texts, "a file reads as its bytes do");
  return 0;
}

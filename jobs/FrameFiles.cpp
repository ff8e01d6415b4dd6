#include "FrameFiles.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "FileIdentity.h"
#include "QuotedFileName.h"

namespace gyrel {
namespace {

std::uint64_t HashOf(const FileIdentity& identity) {
  // FNV-1a over the fields: a collision only costs a second look.
  std::uint64_t hash = 1469598103934665603ULL;
  const auto mix = [&hash](const void* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= static_cast<const unsigned char*>(bytes)[i];
      hash *= 1099511628211ULL;
    }
  };
  mix(&identity.device, sizeof identity.device);
  mix(&identity.inode, sizeof identity.inode);
  mix(identity.name.data(), identity.name.size());
  return hash;
}

}  // namespace

std::string FirstClash(std::size_t count, const std::function<NamedFile(std::size_t)>& fileOf) {
  // Sixteen bytes a file: its identity's hash and its index, sorted, so
  // that a million frames' files take 32 MB, not their names.
  std::vector<std::pair<std::uint64_t, std::size_t>> hashes;
  hashes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) hashes.emplace_back(HashOf(KeyOf(fileOf(i).path)), i);
  std::sort(hashes.begin(), hashes.end());
  std::string first;
  std::size_t firstLater = count;
  for (std::size_t at = 1; at < hashes.size(); ++at) {
    for (std::size_t before = at; before-- > 0 && hashes[before].first == hashes[at].first;) {
      const std::size_t one = std::min(hashes[before].second, hashes[at].second);
      const std::size_t other = std::max(hashes[before].second, hashes[at].second);
      const NamedFile earlier = fileOf(one), later = fileOf(other);
      if ((!earlier.written && !later.written) || KeyOf(earlier.path) != KeyOf(later.path)) continue;
      // The clash of the lowest later file: the same message every run.
      if (other < firstLater) {
        firstLater = other;
        first = later.option + ": " + QuotedFileName(later.path) + " is also the file " + earlier.option +
                (earlier.written ? " writes" : " reads");
      }
    }
  }
  return first;
}

}  // namespace gyrel

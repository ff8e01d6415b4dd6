#pragma once
// A state file as the first version of the format kept it, as files of
// that version are on users' disks: the same fields, then all the counts as
// one zlib stream instead of in pieces.

#include <cstdint>
#include <span>
#include <vector>

namespace gyrel {

// The state that `file` (of the version written now) holds, in the first
// version's bytes.
std::vector<std::uint8_t> FirstVersionOf(std::span<const std::uint8_t> file);

}  // namespace gyrel

#pragma once
// Test support: a render's state whose counts are not its orbit's, so that
// a test can tell a render that takes the state's counts from one that
// counts the orbit again.

#include <cstdint>
#include <span>
#include <vector>

namespace gyrel {

// The state file `file` with the counts of its most and least counted
// pixels swapped, everything else as it was, in a file that reads as well formed.
std::vector<std::uint8_t> WithCountsAltered(std::span<const std::uint8_t> file);

}  // namespace gyrel

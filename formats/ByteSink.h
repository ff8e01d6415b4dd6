#pragma once
// Where a writer that streams puts its bytes, piece by piece in order.

#include <cstdint>
#include <functional>
#include <span>

namespace gyrel {

using ByteSink = std::function<void(std::span<const std::uint8_t>)>;

}  // namespace gyrel

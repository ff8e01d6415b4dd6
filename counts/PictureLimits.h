#pragma once
// The largest picture Gyrel counts and draws: what the command line takes,
// and so the most that the readers of its PNG and state files take on.

#include <cstdint>

namespace gyrel {

inline constexpr int kMaxPictureSide = 65535;
// A surface of 1 GiB at four bytes a pixel.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 28;

}  // namespace gyrel

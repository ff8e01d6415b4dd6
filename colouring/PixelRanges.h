#pragma once
// A picture's pixels coloured on every core: each range of pixels is
// coloured on its own, so the result is the same at any thread count.

#include <cstddef>
#include <functional>

namespace gyrel {

// How many ranges ForPixelRanges cuts `pixels` into: for work that keeps a
// result a range.
std::size_t PixelRangeCount(std::size_t pixels);

// Calls work(range, begin, end) for the PixelRangeCount(pixels) consecutive
// ranges that cover [0, pixels), at once on up to a thread a core; a small
// picture is one range. The first failure is thrown once every range has
// stopped.
void ForPixelRanges(std::size_t pixels,
                    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work);

}  // namespace gyrel

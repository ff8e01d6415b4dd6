#pragma once
// A picture's pixels coloured on several threads: each range of pixels is
// coloured on its own, so the result is the same at any thread count.

#include <cstddef>
#include <functional>

#include "ThreadBudget.h"

namespace gyrel {

// How many ranges ForPixelRanges cuts `pixels` into within `threads`: for
// work that keeps a result a range.
std::size_t PixelRangeCount(std::size_t pixels, ThreadBudget threads);

// Calls work(range, begin, end) for the PixelRangeCount(pixels, threads)
// consecutive ranges that cover [0, pixels), a range a thread (RunPieces);
// a small picture is one range, on the calling thread. The failure of the
// lowest range that fails is thrown once every range has stopped.
void ForPixelRanges(std::size_t pixels, ThreadBudget threads,
                    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work);

}  // namespace gyrel

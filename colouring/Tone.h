#pragma once
// Tones: how visit counts become brightness.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ThreadBudget.h"
#include "VisitCounts.h"

namespace gyrel {

enum class Tone {
  Legacy,  // the window's colours: 1000 added at every visit, white from 16778 visits
  Linear,  // brightness in proportion to the visits
  Sqrt,    // to their square root
  Log,     // to the logarithm of 1 + visits
  EqHist,  // to the share of visited pixels visited as often or less
};

// "legacy", "linear", "sqrt", "log", "eq-hist", in the order of the enum.
std::span<const std::string_view> ToneNames();
std::string_view NameOf(Tone tone);
std::optional<Tone> ToneNamed(std::string_view name);

// How a tone's brightness t of a visited pixel (0 to 1) is shaped before it
// becomes a level. The defaults leave it as it is.
struct ToneShape {
  // t becomes t^(1/gamma): a gamma above 1 brightens the dark parts, below
  // 1 darkens them.
  double gamma = 1;
  // The share of the visited pixels, from the most visited, that are at
  // full brightness, from 0 up to (not including) 1. With V visited pixels,
  // K, the count that is full brightness, is the (floor(clip * V) + 1)-th
  // largest of their counts (the largest where clip is 0), and every count
  // is taken as at most K: the tone's curve then runs from 0 to K, and the
  // shares of equalisation are shares of the pixels visited K times or less.
  double clip = 0;
  bool operator==(const ToneShape&) const = default;
};

// How many pixels have each count, among the pixels of one picture or of
// several taken together (a sweep's frames): what a tone's scale is made of.
class CountTally {
 public:
  CountTally() = default;
  // Every pixel's count, tallied on `threads`.
  CountTally(const VisitCounts& visits, ThreadBudget threads);
  CountTally(std::span<const std::uint64_t> counts, ThreadBudget threads);

  // One more pixel, visited `count` times.
  void Take(std::uint64_t count);
  // Takes in the pixels of `other`, as if they were of one picture with these.
  void Add(const CountTally& other);

  std::uint64_t Pixels() const { return pixels_; }
  std::uint64_t Max() const { return most_; }
  // The pixels of each count from 0 to min(Max(), 65535), and the counts
  // above 65535 one by one (rare), in no order.
  std::span<const std::uint64_t> AtCounts() const { return atCount_; }
  std::span<const std::uint64_t> LargeCounts() const { return large_; }

 private:
  std::uint64_t pixels_ = 0, most_ = 0;
  std::vector<std::uint64_t> atCount_ = {0};
  std::vector<std::uint64_t> large_;
};

// What a tone measures counts against: the pixels it is normalised over.
// For one picture those are its own; over several, each is coloured as it
// would be in a picture of all of them.
struct ToneScale {
  Tone tone = Tone::Linear;
  ToneShape shape;
  CountTally tally;
};

// The brightness level of every pixel, for any tone but Legacy (which has
// colours of its own): 0 exactly where there was no visit, 1 to 255
// elsewhere (1 + 254 t, rounded), 255 for the most visited pixels, and never
// lower for more visits. The counts are taken exactly, however large. The
// pixels are walked on `threads`; the levels are the same on any number.
std::vector<std::uint8_t> ToneLevels(Tone tone, const VisitCounts& visits, ThreadBudget threads,
                                     const ToneShape& shape = {});
// The same of each pixel's count.
std::vector<std::uint8_t> ToneLevels(Tone tone, std::span<const std::uint64_t> counts, ThreadBudget threads,
                                     const ToneShape& shape = {});

// The same at 16 bits: 0 where there was no visit, 1 + 65534 t, rounded,
// elsewhere, so that 65535 is the most visited. Each depth rounds the same
// brightness t: the 8-bit level is not the top byte of the 16-bit one.
std::vector<std::uint16_t> ToneLevels16(Tone tone, const VisitCounts& visits, ThreadBudget threads,
                                        const ToneShape& shape = {});
std::vector<std::uint16_t> ToneLevels16(Tone tone, std::span<const std::uint64_t> counts, ThreadBudget threads,
                                        const ToneShape& shape = {});

// ToneLevels handed over a part at a time instead of whole, the parts at
// once on `threads`: take(first, levels) gets the levels of the pixels from
// `first` on, and every pixel is in one part.
using TakeLevels = std::function<void(std::size_t first, std::span<const std::uint8_t> levels)>;
void ForToneLevels(Tone tone, const VisitCounts& visits, const ToneShape& shape, ThreadBudget threads,
                   const TakeLevels& take);

// The levels of `visits` on `scale`: where the scale's tally is of these
// pixels and others, the levels these pixels have in ToneLevels of all of
// them together; where it is of these alone, ToneLevels of them.
std::vector<std::uint8_t> ToneLevels(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads);
std::vector<std::uint16_t> ToneLevels16(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads);
void ForToneLevels(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads, const TakeLevels& take);

}  // namespace gyrel

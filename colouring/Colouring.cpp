/*
 * Turns visit counts into pixel colours, at 8 or 16 bits a channel. Legacy counts go straight to
 * colours; the other tones first become brightness levels, which are then mapped to colours, with
 * level 0 standing for the background. The 8-bit path colours the levels part by part as they are
 * made, while the 16-bit path takes them as one finished vector. Results get their full size
 * before any range is worked on, and each range or part writes its own slice, so the threads need
 * no lock.
 */
#include "Colouring.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "LegacyTone.h"
#include "PixelRanges.h"

namespace gyrel {
namespace {

// The legacy colour, `background` for a pixel never visited. A word at a
// time: on 64-bit comparisons the compiler colours one pixel after the
// other, not several at once.
Colour LegacyColourOn(Colour background, std::uint64_t count) {
  // Tested before the cast, which drops the high word: a count of exactly 2^32 would otherwise
  // become 0 and be painted as background.
  if (count >> 32 != 0) return White;  // as every count past 16777
  const auto low = static_cast<std::uint32_t>(count);
  return low == 0 ? background : LegacyColour(low);
}

std::vector<Colour> LegacyColours(const VisitCounts& visits, Colour background, ThreadBudget threads) {
  std::vector<Colour> colours(visits.Pixels());
  ForPixelRanges(colours.size(), threads, [&](std::size_t, std::size_t begin, std::size_t end) {
    // Each range has its own pointer, moved on once a count; it keeps in step because ForEachCount
    // hands over the counts of [begin, end) in order.
    Colour* colour = colours.data() + begin;
    visits.ForEachCount(begin, end,
                        [&colour, background](std::uint64_t count) { *colour++ = LegacyColourOn(background, count); });
  });
  return colours;
}

// Every pixel of a level has one colour: look each level up once.
std::array<Colour, 256> ColourOfLevel(Palette palette, Colour background) {
  std::array<Colour, 256> colourOf{};
  for (int level = 0; level < 256; ++level) colourOf[level] = PaletteColour(palette, static_cast<std::uint8_t>(level));
  // Set after the loop, which has put the palette's black here. Visited pixels have levels from 1
  // up, so none of them takes the background.
  colourOf[0] = background;
  return colourOf;
}

// The levels are coloured as they are made, a part at a time, never held whole.
template <class MakeLevels>
std::vector<Colour> ColoursOfLevels(const MakeLevels& forLevels, std::size_t pixels, Palette palette,
                                    Colour background) {
  std::vector<Colour> colours(pixels);
  const std::array<Colour, 256> colourOf = ColourOfLevel(palette, background);
  // Parts can arrive from several threads at once and in any order, so each is placed by `first`,
  // its offset in the whole picture; the table is only read by then.
  forLevels([&](std::size_t first, std::span<const std::uint8_t> levels) {
    std::transform(levels.begin(), levels.end(), colours.begin() + static_cast<std::ptrdiff_t>(first),
                   [&](std::uint8_t level) { return colourOf[level]; });
  });
  return colours;
}

Samples16 ColoursOfLevels16(const std::vector<std::uint16_t>& levels, Palette palette, Colour background,
                            ThreadBudget threads) {
  const Colour16 wideBackground = Widened(background);
  // A grey palette on a coloured background still needs three channels, or the unvisited pixels
  // would lose their hue.
  const bool grey = palette == Palette::Grey && background.Red() == background.Green() &&
                    background.Green() == background.Blue();
  Samples16 picture{grey ? 1 : 3, {}};
  picture.samples.resize(levels.size() * static_cast<std::size_t>(picture.channels));
  if (grey) {
    ForPixelRanges(levels.size(), threads, [&](std::size_t, std::size_t begin, std::size_t end) {
      // Any channel of the background would do, as all three are equal here: a background of
      // 0x808080 gives 128 * 257 = 32896.
      std::transform(levels.begin() + begin, levels.begin() + end, picture.samples.begin() + begin,
                     [&](std::uint16_t level) { return level == 0 ? wideBackground.red : level; });
    });
    return picture;
  }
  // Every pixel of a level has one colour: look each level up once.
  std::vector<Colour16> colourOf(65536);
  // Entry 0 is left for the background below. With 65536 entries, every 16-bit level is a valid
  // index.
  for (std::size_t level = 1; level < colourOf.size(); ++level) {
    colourOf[level] = PaletteColour16(palette, static_cast<std::uint16_t>(level));
  }
  colourOf[0] = wideBackground;
  ForPixelRanges(levels.size(), threads, [&](std::size_t, std::size_t begin, std::size_t end) {
    // Three samples a pixel: a range that begins at pixel 65536 writes from sample 196608.
    std::uint16_t* sample = picture.samples.data() + 3 * begin;
    for (std::size_t i = begin; i < end; ++i) {
      const Colour16& colour = colourOf[levels[i]];
      *sample++ = colour.red;
      *sample++ = colour.green;
      *sample++ = colour.blue;
    }
  });
  return picture;
}

void CheckWide(Tone tone) {
  if (tone == Tone::Legacy) throw std::invalid_argument("ColourVisits16: the legacy tone's colours are 8-bit");
}

}  // namespace

std::vector<Colour> ColourVisits(const VisitCounts& visits, Tone tone, Palette palette, ThreadBudget threads,
                                 const ToneShape& shape, Colour background) {
  if (tone == Tone::Legacy) return LegacyColours(visits, background, threads);
  return ColoursOfLevels([&](const TakeLevels& take) { ForToneLevels(tone, visits, shape, threads, take); },
                         visits.Pixels(), palette, background);
}

Samples16 ColourVisits16(const VisitCounts& visits, Tone tone, Palette palette, ThreadBudget threads,
                         const ToneShape& shape, Colour background) {
  // Checked first, so that the legacy tone fails before any count is walked.
  CheckWide(tone);
  return ColoursOfLevels16(ToneLevels16(tone, visits, threads, shape), palette, background, threads);
}

std::vector<Colour> ColourVisits(const VisitCounts& visits, const ToneScale& scale, Palette palette,
                                 ThreadBudget threads, Colour background) {
  if (scale.tone == Tone::Legacy) return LegacyColours(visits, background, threads);
  // The levels follow the scale's tally, not that of `visits` alone, so equal counts get equal
  // colours in every picture drawn on one scale.
  return ColoursOfLevels([&](const TakeLevels& take) { ForToneLevels(scale, visits, threads, take); },
                         visits.Pixels(), palette, background);
}

Samples16 ColourVisits16(const VisitCounts& visits, const ToneScale& scale, Palette palette, ThreadBudget threads,
                         Colour background) {
  CheckWide(scale.tone);
  return ColoursOfLevels16(ToneLevels16(scale, visits, threads), palette, background, threads);
}

}  // namespace gyrel

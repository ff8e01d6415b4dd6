#include "Tone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "ChoiceNames.h"
#include "PixelRanges.h"

namespace gyrel {
namespace {

constexpr std::array<std::string_view, 5> kNames = {"legacy", "linear", "sqrt", "log", "eq-hist"};

// Counts up to here have their levels looked up in a table, worked out once
// per count rather than once per pixel; the rare larger ones are worked out
// one by one, by the same rule.
constexpr std::uint64_t kTableCounts = 65535;

// Where a brightness t in [0, 1] of a visited pixel lands, once shaped by
// the gamma: 1 to the top level, so that even one visit shows against the
// background.
template <class Level>
Level VisitedLevel(double t, double gamma) {
  constexpr double kSteps = std::numeric_limits<Level>::max() - 1;
  double shaped = std::clamp(t, 0.0, 1.0);
  if (gamma != 1) shaped = std::pow(shaped, 1 / gamma);
  return static_cast<Level>(1 + std::lround(shaped * kSteps));
}

double Brightness(Tone tone, double k) {
  switch (tone) {
    case Tone::Sqrt:
      return std::sqrt(k);
    case Tone::Log:
      return std::log1p(k);
    default:
      return k;
  }
}

// Each pixel's count in order, from the low words and the carries.
class CountReader {
 public:
  CountReader(const VisitCounts& visits, ThreadBudget threads) : visits_(&visits), threads_(threads) {}
  CountReader(std::span<const std::uint64_t> counts, ThreadBudget threads) : counts_(counts), threads_(threads) {}

  std::size_t Size() const { return visits_ ? visits_->Pixels() : counts_.size(); }
  // The threads its walks over the pixels run on.
  ThreadBudget Threads() const { return threads_; }
  std::uint64_t Max() const {
    std::vector<std::uint64_t> most(PixelRangeCount(Size(), threads_), 0);
    ForPixelRanges(Size(), threads_, [&](std::size_t range, std::size_t begin, std::size_t end) {
      std::uint64_t rangeMost = 0;
      ForEachIn(begin, end, [&](std::uint64_t count) { rangeMost = std::max(rangeMost, count); });
      most[range] = rangeMost;
    });
    return *std::max_element(most.begin(), most.end());
  }

  // Calls take(count) for the pixels [begin, end) in order.
  template <class Take>
  void ForEachIn(std::size_t begin, std::size_t end, const Take& take) const {
    if (visits_) {
      visits_->ForEachCount(begin, end, take);
      return;
    }
    for (std::size_t i = begin; i < end; ++i) take(counts_[i]);
  }

  // The tally of every count, taken a range a thread and joined in order:
  // the same tally as one taken pixel by pixel.
  CountTally Tally() const {
    std::vector<CountTally> tallies(PixelRangeCount(Size(), threads_));
    ForPixelRanges(Size(), threads_, [&](std::size_t range, std::size_t begin, std::size_t end) {
      CountTally& tally = tallies[range];
      ForEachIn(begin, end, [&](std::uint64_t count) { tally.Take(count); });
    });
    for (std::size_t range = 1; range < tallies.size(); ++range) tallies[0].Add(tallies[range]);
    return std::move(tallies[0]);
  }

 private:
  const VisitCounts* visits_ = nullptr;
  std::span<const std::uint64_t> counts_;
  ThreadBudget threads_;
};

// Whether the tone's curve needs more of the counts than their largest:
// the tally of every count, which takes a walk over them.
bool NeedsTally(Tone tone, const ToneShape& shape) { return tone == Tone::EqHist || shape.clip != 0; }

// K, the count that is full brightness: the (floor(clip * V) + 1)-th
// largest of the V visited pixels' counts. The small counts are tallied in
// a table, the rare large ones sorted.
std::uint64_t FullBrightnessCount(const CountTally& tally, double clip) {
  const std::uint64_t most = tally.Max();
  if (clip == 0 || most == 0) return most;
  const std::span<const std::uint64_t> atCount = tally.AtCounts();
  std::vector<std::uint64_t> large(tally.LargeCounts().begin(), tally.LargeCounts().end());
  const std::uint64_t visited = tally.Pixels() - atCount[0];
  // Brighter than K: at most this many pixels (fewer where others share K's count).
  std::uint64_t brighter =
      std::min(static_cast<std::uint64_t>(std::floor(clip * static_cast<double>(visited))), visited - 1);
  std::sort(large.begin(), large.end(), std::greater<>());
  if (brighter < large.size()) return large[static_cast<std::size_t>(brighter)];
  brighter -= large.size();
  for (std::size_t k = atCount.size() - 1; k > 0; --k) {
    if (atCount[k] > brighter) return k;
    brighter -= atCount[k];
  }
  return most;  // not reached: `brighter` is fewer than the visited pixels
}

// The level of a count: from the table of the counts up to kTableCounts,
// or by the rule for larger ones.
// Every count is first taken as at most K (most_), the count of full
// brightness. `tally` is needed only where NeedsTally says so; `most` is
// the largest count.
template <class Level>
class LevelRule {
 public:
  LevelRule(Tone tone, const ToneShape& shape, std::uint64_t most, const CountTally* tally)
      : tone_(tone), most_(tally ? FullBrightnessCount(*tally, shape.clip) : most), gamma_(shape.gamma) {
    const std::uint64_t tableTop = std::min(most_, kTableCounts);
    table_.assign(static_cast<std::size_t>(tableTop) + 1, 0);
    if (tone == Tone::EqHist) {
      // How many pixels are visited as often as each count or less: the
      // small counts in a table, the large ones sorted.
      std::vector<std::uint64_t> atOrBelow(table_.size(), 0);
      const std::span<const std::uint64_t> atCount = tally->AtCounts();
      for (std::size_t k = 0; k < atCount.size(); ++k) {
        atOrBelow[static_cast<std::size_t>(std::min<std::uint64_t>(k, most_))] += atCount[k];
      }
      for (std::uint64_t count : tally->LargeCounts()) {
        count = std::min(count, most_);
        if (count <= tableTop) {
          ++atOrBelow[static_cast<std::size_t>(count)];
        } else {
          large_.push_back(count);
        }
      }
      std::sort(large_.begin(), large_.end());
      for (std::size_t k = 1; k < atOrBelow.size(); ++k) atOrBelow[k] += atOrBelow[k - 1];
      unvisited_ = atOrBelow[0];
      atOrBelowTable_ = atOrBelow.back();
      visited_ = static_cast<double>(atOrBelow.back() + large_.size() - unvisited_);
      for (std::size_t k = 1; k < table_.size(); ++k) {
        table_[k] = VisitedLevel<Level>(static_cast<double>(atOrBelow[k] - unvisited_) / visited_, gamma_);
      }
      return;
    }
    top_ = Brightness(tone, static_cast<double>(most_));
    for (std::size_t k = 1; k < table_.size(); ++k) {
      table_[k] = VisitedLevel<Level>(Brightness(tone, static_cast<double>(k)) / top_, gamma_);
    }
  }

  Level operator()(std::uint64_t count) const {
    if (count < table_.size()) [[likely]] return table_[static_cast<std::size_t>(count)];
    count = std::min(count, most_);
    if (tone_ == Tone::EqHist) {
      const auto atOrBelow = atOrBelowTable_ + static_cast<std::uint64_t>(std::upper_bound(large_.begin(), large_.end(), count) - large_.begin());
      return VisitedLevel<Level>(static_cast<double>(atOrBelow - unvisited_) / visited_, gamma_);
    }
    return VisitedLevel<Level>(Brightness(tone_, static_cast<double>(count)) / top_, gamma_);
  }

 private:
  Tone tone_;
  std::uint64_t most_;
  double gamma_;
  std::vector<Level> table_;
  double top_ = 0;
  std::vector<std::uint64_t> large_;
  std::uint64_t unvisited_ = 0, atOrBelowTable_ = 0;
  double visited_ = 0;
};

void CheckToned(Tone tone, const ToneShape& shape) {
  if (tone == Tone::Legacy) throw std::invalid_argument("ToneLevels: the legacy tone has colours, not levels");
  if (!(shape.gamma > 0) || !(shape.clip >= 0 && shape.clip < 1)) {
    throw std::invalid_argument("ToneLevels: the gamma must be above 0 and the clip from 0 to below 1");
  }
}

// Below this many pixels at a time the levels stay in the cache between
// being made and being taken.
constexpr std::size_t kLevelsAPart = std::size_t{1} << 14;

// The levels of every pixel, a range of pixels a thread, handed to `take`
// a part at a time.
template <class Level>
void LevelsInParts(const LevelRule<Level>& levelOf, const CountReader& counts,
                   const std::function<void(std::size_t first, std::span<const Level> levels)>& take) {
  ForPixelRanges(counts.Size(), counts.Threads(), [&](std::size_t, std::size_t begin, std::size_t end) {
    std::vector<Level> part(std::min(kLevelsAPart, end - begin));
    for (std::size_t first = begin; first < end; first += part.size()) {
      const std::size_t last = std::min(end, first + part.size());
      Level* level = part.data();
      counts.ForEachIn(first, last, [&](std::uint64_t count) { *level++ = levelOf(count); });
      take(first, std::span<const Level>(part.data(), last - first));
    }
  });
}

template <class Level>
std::vector<Level> LevelsBy(const LevelRule<Level>& levelOf, const CountReader& counts) {
  std::vector<Level> levels(counts.Size());
  LevelsInParts<Level>(levelOf, counts, [&](std::size_t first, std::span<const Level> part) {
    std::copy(part.begin(), part.end(), levels.begin() + static_cast<std::ptrdiff_t>(first));
  });
  return levels;
}

// On the picture's own scale: the tally is made only where the tone needs it.
template <class Level>
LevelRule<Level> RuleOf(Tone tone, const CountReader& counts, const ToneShape& shape) {
  CheckToned(tone, shape);
  std::optional<CountTally> tally;
  if (NeedsTally(tone, shape)) tally.emplace(counts.Tally());
  return LevelRule<Level>(tone, shape, tally ? tally->Max() : counts.Max(), tally ? &*tally : nullptr);
}

template <class Level>
LevelRule<Level> RuleOn(const ToneScale& scale) {
  CheckToned(scale.tone, scale.shape);
  return LevelRule<Level>(scale.tone, scale.shape, scale.tally.Max(), &scale.tally);
}

template <class Level>
std::vector<Level> LevelsOf(Tone tone, const CountReader& counts, const ToneShape& shape) {
  return LevelsBy(RuleOf<Level>(tone, counts, shape), counts);
}

template <class Level>
std::vector<Level> LevelsOn(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads) {
  return LevelsBy(RuleOn<Level>(scale), CountReader(visits, threads));
}

}  // namespace

CountTally::CountTally(const VisitCounts& visits, ThreadBudget threads)
    : CountTally(CountReader(visits, threads).Tally()) {}

CountTally::CountTally(std::span<const std::uint64_t> counts, ThreadBudget threads)
    : CountTally(CountReader(counts, threads).Tally()) {}

void CountTally::Take(std::uint64_t count) {
  ++pixels_;
  if (count > most_) {
    most_ = count;
    atCount_.resize(static_cast<std::size_t>(std::min(count, kTableCounts)) + 1, 0);
  }
  if (count <= kTableCounts) {
    ++atCount_[static_cast<std::size_t>(count)];
  } else {
    large_.push_back(count);
  }
}

void CountTally::Add(const CountTally& other) {
  pixels_ += other.pixels_;
  most_ = std::max(most_, other.most_);
  if (atCount_.size() < other.atCount_.size()) atCount_.resize(other.atCount_.size(), 0);
  for (std::size_t k = 0; k < other.atCount_.size(); ++k) atCount_[k] += other.atCount_[k];
  large_.insert(large_.end(), other.large_.begin(), other.large_.end());
}

std::span<const std::string_view> ToneNames() { return kNames; }

std::string_view NameOf(Tone tone) { return NameIn(kNames, tone); }

std::optional<Tone> ToneNamed(std::string_view name) { return ChoiceNamed<Tone>(kNames, name); }

std::vector<std::uint8_t> ToneLevels(Tone tone, const VisitCounts& visits, ThreadBudget threads,
                                     const ToneShape& shape) {
  return LevelsOf<std::uint8_t>(tone, CountReader(visits, threads), shape);
}

std::vector<std::uint8_t> ToneLevels(Tone tone, std::span<const std::uint64_t> counts, ThreadBudget threads,
                                     const ToneShape& shape) {
  return LevelsOf<std::uint8_t>(tone, CountReader(counts, threads), shape);
}

std::vector<std::uint16_t> ToneLevels16(Tone tone, const VisitCounts& visits, ThreadBudget threads,
                                        const ToneShape& shape) {
  return LevelsOf<std::uint16_t>(tone, CountReader(visits, threads), shape);
}

std::vector<std::uint16_t> ToneLevels16(Tone tone, std::span<const std::uint64_t> counts, ThreadBudget threads,
                                        const ToneShape& shape) {
  return LevelsOf<std::uint16_t>(tone, CountReader(counts, threads), shape);
}

void ForToneLevels(Tone tone, const VisitCounts& visits, const ToneShape& shape, ThreadBudget threads,
                   const TakeLevels& take) {
  const CountReader counts(visits, threads);
  LevelsInParts(RuleOf<std::uint8_t>(tone, counts, shape), counts, take);
}

void ForToneLevels(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads, const TakeLevels& take) {
  LevelsInParts(RuleOn<std::uint8_t>(scale), CountReader(visits, threads), take);
}

std::vector<std::uint8_t> ToneLevels(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads) {
  return LevelsOn<std::uint8_t>(scale, visits, threads);
}

std::vector<std::uint16_t> ToneLevels16(const ToneScale& scale, const VisitCounts& visits, ThreadBudget threads) {
  return LevelsOn<std::uint16_t>(scale, visits, threads);
}

}  // namespace gyrel


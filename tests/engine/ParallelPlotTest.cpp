// The fast passes against the one-by-one renderer: the same pictures,
// counts, progress reports and failures on one thread and on several.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <algorithm>
#include <string>
#include <vector>

#include "CallersControlWord.h"
#include "EnginePicture.h"
#include "ExtendedOfLongDouble.h"
#include "LegacyTone.h"
#include "ParallelPlot.h"
#include "PictureComparison.h"
#include "PlotPass.h"
#include "PrintedValues.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

// What a render leaves: the colours, the progress reports and the failure's text.
struct Outcome {
  std::vector<Colour> picture;
  std::vector<int> reports;
  std::string failure;  // empty when it succeeded
};

std::string TextOf(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& caught) {
    return caught.what();
  }
}

Outcome OutcomeOf(const reference::Render& render) {
  return {render.picture.Pixels(), render.reports, TextOf(render.failure)};
}

std::vector<std::uint64_t> AllCounts(const VisitCounts& visits) {
  std::vector<std::uint64_t> counts;
  for (std::size_t i = 0; i < visits.Pixels(); ++i) counts.push_back(visits.Count(i));
  return counts;
}

struct Counted {
  VisitCounts visits;
  Outcome outcome;
};

// Runs `count` (which fills `visits`), keeping its reports and failure.
template <class Count>
Counted Counting(const Count& count) {
  Counted counted;
  try {
    count(counted.visits, [&](const Progress& progress) { counted.outcome.reports.push_back(progress.percent); });
  } catch (const EMathError&) {
    counted.outcome.failure = TextOf(std::current_exception());
  }
  for (std::size_t i = 0; i < counted.visits.Pixels(); ++i) counted.outcome.picture.push_back(LegacyColour(counted.visits.Count(i)));
  return counted;
}

// Pictures `width` pixels wide.
void ExpectSame(const Outcome& actual, const Outcome& expected, int width) {
  EXPECT_EQ(actual.failure, expected.failure);
  EXPECT_EQ(actual.reports, expected.reports);
  EXPECT_PICTURE_EQ(actual.picture, expected.picture, width);
}

struct RenderCase {
  const char* name;
  MapParams params;
  std::int64_t n;
  int width, height;
};

void PrintTo(const RenderCase& c, std::ostream* out) {
  *out << c.name << ": " << ParamsText(c.params) << ", n " << c.n << " at " << c.width << "x" << c.height;
}

// Thread counts around the number of segments and of cores, and above both.
const int kThreadCounts[] = {1, 2, 3, 7, 16};

class SameAsOneByOne : public testing::TestWithParam<RenderCase> {};

TEST_P(SameAsOneByOne, OnEveryThreadCount) {
  const RenderCase& c = GetParam();
  const reference::Render expected = reference::RenderOneByOne(c.params, c.n, c.width, c.height);
  const std::vector<std::uint64_t> expectedCounts = reference::CountsOf(expected);
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const Counted counted = Counting([&](VisitCounts& visits, const ReportProgress& progress) {
      RenderAttractor({c.params, c.n, c.width, c.height, threads}, visits, progress);
    });
    // The legacy tone's colours of the counts are the picture the visits
    // one by one leave on the surface, white past 24 bits included.
    ExpectSame(counted.outcome, OutcomeOf(expected), c.width);
    EXPECT_PICTURE_EQ(AllCounts(counted.visits), expectedCounts, c.width);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SameAsOneByOne,
    testing::Values(RenderCase{"Defaults", Params(1.5L, 1.5L, 1.5L), 50000, 640, 480},
                    RenderCase{"NegativeA", Params(-1.1L, 0.2L, 2.0L), 60000, 333, 201},
                    RenderCase{"ZeroC", Params(0.4L, 1.0L, 0.0L), 40000, 320, 240},
                    // n a multiple of neither the segments nor the progress interval
                    RenderCase{"OddLength", Params(2.7L, 0.31L, -1.9L), 123457, 701, 333},
                    // 2 x 2 pixels: most pass white, some 65535 visits
                    RenderCase{"Saturating", Params(1.5L, 1.5L, 1.5L), 300000, 2, 2},
                    // most visits fall outside three by two pixels
                    RenderCase{"MostlyOutside", Params(-1.1L, 0.2L, 2.0L), 100000, 3, 2},
                    RenderCase{"FailsBeforeAnyVisit", Params(0, 1.5L, 1.5L), 50000, 640, 480},
                    RenderCase{"ScaleOverflows", Params(1e-37L, 1e-37L, 0), 1000, 640, 480},
                    RenderCase{"OneIteration", Params(1.5L, 1.5L, 1.5L), 1, 64, 48},
                    RenderCase{"ShorterThanAReport", Params(1.5L, 1.5L, 1.5L), 99, 64, 48}),
    [](const testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

// Scales too large for some of the orbit's points: the pass fails at the
// first of them, in the middle, and the visits before it stay.
struct MidwayCase {
  const char* name;
  std::int64_t n;
  std::int64_t segmentLength;
  long double reach;  // the part of the x range that maps inside 32 bits
};

void PrintTo(const MidwayCase& c, std::ostream* out) {
  *out << c.name << ": n " << c.n << " in segments of " << c.segmentLength << ", reach " << NumberText(c.reach);
}

class FailsMidway : public testing::TestWithParam<MidwayCase> {};

TEST_P(FailsMidway, AtTheSameVisitOnEveryThreadCount) {
  const MidwayCase& c = GetParam();
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  const OrbitScan scan = ScanOrbit(params, c.n, c.segmentLength, [](const Progress&) {});
  const ExtendedPrecision precision;
  const OrbitBounds& b = scan.bounds;
  const Real6Value sx = Real6Value::Stored(Ext(0x1p31L) / (Ext(c.reach) * (b.xmax.Value() - b.xmin.Value())));
  const Real6Value sy = Real6Value::Stored(100 / (b.ymax.Value() - b.ymin.Value()));
  const int width = 97, height = 101;
  const reference::Render expected = reference::PlotOneByOne(params, c.n, b.xmin, b.ymin, sx, sy, width, height);
  ASSERT_EQ(TextOf(expected.failure), "Invalid floating point operation");
  ASSERT_GT(expected.visits.size(), 1000u) << "fails too early to show anything";
  ASSERT_LT(expected.visits.size(), static_cast<std::size_t>(c.n) - 1000) << "fails too late to show anything";

  const PixelMapping mapping{b.xmin.AtRest(), b.ymin.AtRest(), sx.AtRest(), sy.AtRest(), width, height};
  // The one-by-one pass reports the second pass's percentages only.
  const auto plot = [&](int threads) {
    return Counting([&](VisitCounts& visits, const ReportProgress& progress) {
      visits.Reset(width, height);
      if (threads == 1) {
        PlotSequential(params, c.n, mapping, visits, progress);
      } else {
        PlotParallel(params, c.n, mapping, scan.checkpoints, threads, visits, progress);
      }
    });
  };
  for (const int threads : kThreadCounts) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const Counted counted = plot(threads);
    ExpectSame(counted.outcome, OutcomeOf(expected), width);
    EXPECT_PICTURE_EQ(AllCounts(counted.visits), reference::CountsOf(expected), width);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FailsMidway,
                         testing::Values(MidwayCase{"ManyShortSegments", 40000, 700, 0.8L},
                                         MidwayCase{"FewLongSegments", 50000, 10000, 0.9L},
                                         MidwayCase{"OddLengthAndSegments", 30001, 300, 0.95L}),
                         [](const testing::TestParamInfo<MidwayCase>& info) { return std::string(info.param.name); });


// The mapping a scan of n iterations gives at width x height, as the renderer makes it.
PixelMapping MappingOfScan(const OrbitScan& scan, int width, int height) {
  const ExtendedPrecision precision;
  const OrbitBounds& b = scan.bounds;
  const Real6Value sx = Real6Value::Stored(Extended(width) / (b.xmax.Value() - b.xmin.Value()));
  const Real6Value sy = Real6Value::Stored(Extended(height) / (b.ymax.Value() - b.ymin.Value()));
  return {b.xmin.AtRest(), b.ymin.AtRest(), sx.AtRest(), sy.AtRest(), width, height};
}

// Large pictures leave some or all workers without counts of their own:
// they add into the shared counts, and the counts are the same. Here the
// budget for the workers' bytes makes small pictures count so.
struct SharedCountsCase {
  const char* name;
  MapParams params;
  std::int64_t n;
  int width, height;
};

void PrintTo(const SharedCountsCase& c, std::ostream* out) {
  *out << c.name << ": " << ParamsText(c.params) << ", n " << c.n << " at " << c.width << "x" << c.height;
}

class CountsOnSharedWords : public testing::TestWithParam<SharedCountsCase> {};

TEST_P(CountsOnSharedWords, AsOwnBytesDo) {
  const SharedCountsCase& c = GetParam();
  const reference::Render expected = reference::RenderOneByOne(c.params, c.n, c.width, c.height);
  const OrbitScan scan = ScanOrbit(c.params, c.n, 1000, [](const Progress&) {});
  const PixelMapping mapping = MappingOfScan(scan, c.width, c.height);
  const std::size_t pixels = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
  const int threads = 5;
  for (const std::size_t owning : {0, 2}) {
    SCOPED_TRACE(std::to_string(owning) + " of 5 workers with their own bytes");
    PlotWorkspace workspace(threads, static_cast<std::int64_t>(scan.checkpoints.points.size()), pixels, owning * pixels);
    ASSERT_EQ(workspace.Workers(), threads);
    ASSERT_EQ(workspace.WorkersWithOwnCounts(), static_cast<int>(owning));
    const Counted counted = Counting([&](VisitCounts& visits, const ReportProgress& progress) {
      visits.Reset(c.width, c.height);
      PlotParallel(c.params, c.n, mapping, scan.checkpoints, workspace, visits, progress);
    });
    EXPECT_PICTURE_EQ(counted.outcome.picture, OutcomeOf(expected).picture, c.width);
    EXPECT_PICTURE_EQ(AllCounts(counted.visits), reference::CountsOf(expected), c.width);
  }
}

// Counts that pass 2^32 - 1, made so by starting every word at it:
// each way of counting carries into the high words, and the counts are
// the start plus the visits, exactly.
TEST_P(CountsOnSharedWords, CarryPastThirtyTwoBits) {
  const SharedCountsCase& c = GetParam();
  constexpr std::uint32_t kStart = 0xFFFFFFFFu;  // the first visit of any way carries
  const reference::Render expected = reference::RenderOneByOne(c.params, c.n, c.width, c.height);
  const OrbitScan scan = ScanOrbit(c.params, c.n, 1000, [](const Progress&) {});
  const PixelMapping mapping = MappingOfScan(scan, c.width, c.height);
  const std::size_t pixels = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
  std::vector<std::uint64_t> expectedCounts = reference::CountsOf(expected);
  for (std::uint64_t& count : expectedCounts) count += kStart;
  for (const std::size_t owning : {0, 2, 5}) {
    SCOPED_TRACE(std::to_string(owning) + " of 5 workers with their own bytes");
    PlotWorkspace workspace(5, static_cast<std::int64_t>(scan.checkpoints.points.size()), pixels, owning * pixels);
    VisitCounts visits;
    visits.Reset(c.width, c.height);
    std::fill(visits.low.begin(), visits.low.end(), kStart);
    PlotParallel(c.params, c.n, mapping, scan.checkpoints, workspace, visits, [](const Progress&) {});
    EXPECT_PICTURE_EQ(AllCounts(visits), expectedCounts, c.width);
    EXPECT_TRUE(std::is_sorted(visits.carries.begin(), visits.carries.end(),
                               [](const VisitCarry& a, const VisitCarry& b) { return a.pixel < b.pixel; }));
  }
  // And one by one.
  VisitCounts visits;
  visits.Reset(c.width, c.height);
  std::fill(visits.low.begin(), visits.low.end(), kStart);
  PlotSequential(c.params, c.n, mapping, visits, [](const Progress&) {});
  EXPECT_PICTURE_EQ(AllCounts(visits), expectedCounts, c.width) << "one by one";
}

INSTANTIATE_TEST_SUITE_P(Table, CountsOnSharedWords,
                         testing::Values(SharedCountsCase{"Defaults", Params(1.5L, 1.5L, 1.5L), 50000, 640, 480},
                                         // most pixels past 65535 visits: the workers meet at every word
                                         SharedCountsCase{"FourPixels", Params(1.5L, 1.5L, 1.5L), 300000, 2, 2}),
                         [](const testing::TestParamInfo<SharedCountsCase>& info) { return std::string(info.param.name); });

// Inputs the parallel pass cannot work with: refused before anything is
// counted or reported.
struct BadInputCase {
  const char* name;
  std::int64_t segmentLength;
  std::size_t checkpoints;
  // The workspace made for these segments and pixels, or by the overload
  // that makes its own on two threads.
  bool ownWorkspace;
  std::int64_t workspaceSegments;
  std::size_t workspacePixels;
  const char* message;
};

void PrintTo(const BadInputCase& c, std::ostream* out) {
  *out << c.name << ": segment length " << c.segmentLength << ", " << c.checkpoints << " checkpoints, ";
  if (c.ownWorkspace) {
    *out << "its own workspace";
  } else {
    *out << "a workspace for " << c.workspaceSegments << " segments of " << c.workspacePixels << " pixels";
  }
  *out << ", refused with \"" << c.message << '"';
}

class RefusesBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(RefusesBadInput, BeforeCountingAnything) {
  const BadInputCase& c = GetParam();
  const std::int64_t n = 1000;  // ten segments of 100
  const int width = 64, height = 48;
  const MapParams params = Params(1.5L, 1.5L, 1.5L);
  const PixelMapping mapping = MappingOfScan(ScanOrbit(params, n, 100, [](const Progress&) {}), width, height);
  const OrbitCheckpoints checkpoints{c.segmentLength, std::vector<std::array<Real6, 2>>(c.checkpoints)};
  VisitCounts visits;
  visits.Reset(width, height);
  std::vector<int> reports;
  const ReportProgress progress = [&](const Progress& p) { reports.push_back(p.percent); };
  const auto plot = [&] {
    if (c.ownWorkspace) {
      PlotParallel(params, n, mapping, checkpoints, 2, visits, progress);
    } else {
      PlotWorkspace workspace(2, c.workspaceSegments, c.workspacePixels);
      PlotParallel(params, n, mapping, checkpoints, workspace, visits, progress);
    }
  };
  EXPECT_THROW_MSG(plot(), std::invalid_argument, c.message);
  EXPECT_TRUE(reports.empty());
  EXPECT_PICTURE_EQ(AllCounts(visits), std::vector<std::uint64_t>(visits.Pixels(), 0), width)
      << "something was counted";
}

constexpr std::size_t kPixels = 64 * 48;
constexpr const char* kNoSegmentLength = "PlotParallel: the checkpoints have no segment length (the scan kept none)";
constexpr const char* kTooFewCheckpoints = "PlotParallel: fewer checkpoints than segments of the iterations";
constexpr const char* kWrongWorkspace = "PlotParallel: the workspace is not made for these segments and this size";

INSTANTIATE_TEST_SUITE_P(
    Table, RefusesBadInput,
    testing::Values(BadInputCase{"ScanKeptNoCheckpoints", 0, 0, true, 0, 0, kNoSegmentLength},
                    BadInputCase{"SegmentLengthZero", 0, 10, false, 10, kPixels, kNoSegmentLength},
                    BadInputCase{"NegativeSegmentLength", -100, 10, false, 10, kPixels, kNoSegmentLength},
                    BadInputCase{"CheckpointsOfAShorterScan", 100, 9, true, 0, 0, kTooFewCheckpoints},
                    BadInputCase{"WorkspaceForNoSegments", 100, 10, false, 0, kPixels, kWrongWorkspace},
                    BadInputCase{"WorkspaceOfAnotherSize", 100, 10, false, 10, kPixels / 2, kWrongWorkspace}),
    [](const testing::TestParamInfo<BadInputCase>& info) { return std::string(info.param.name); });

#if defined(__x86_64__) || defined(__i386__)
struct ControlWordCase {
  const char* name;
  std::uint16_t word;  // every exception masked; precision bits 8-9, rounding 10-11
};

void PrintTo(const ControlWordCase& c, std::ostream* out) {
  *out << c.name << " (control word 0x" << std::hex << c.word << std::dec << ")";
}

class UnderTheCallersControlWord : public testing::TestWithParam<ControlWordCase> {};

// The percentages of n + j over 2 n are rarely whole here, so another
// rounding or precision of the caller's would show in them.
TEST_P(UnderTheCallersControlWord, ReportsTheSamePercentagesOnEveryThreadCount) {
  const std::int64_t n = 30001;
  const int width = 97, height = 101;
  const MapParams params = Params(-1.1L, 0.2L, 2.0L);
  const OrbitScan scan = ScanOrbit(params, n, 300, [](const Progress&) {});
  const PixelMapping mapping = MappingOfScan(scan, width, height);
  const auto plot = [&](int threads) {
    return Counting([&](VisitCounts& visits, const ReportProgress& progress) {
      visits.Reset(width, height);
      if (threads == 0) {
        PlotSequential(params, n, mapping, visits, progress);
      } else {
        PlotParallel(params, n, mapping, scan.checkpoints, threads, visits, progress);
      }
    });
  };
  const Counted expected = plot(0);  // the one-by-one pass, under the test's own control word
  ASSERT_EQ(expected.outcome.reports.size(), static_cast<std::size_t>(n / kProgressEvery));

  const CallersControlWord callers(GetParam().word);
  for (const int threads : {0, 1, 3, 7}) {
    SCOPED_TRACE(threads == 0 ? std::string("one by one") : "threads " + std::to_string(threads));
    const Counted counted = plot(threads);
    ExpectSame(counted.outcome, expected.outcome, width);
    EXPECT_PICTURE_EQ(AllCounts(counted.visits), AllCounts(expected.visits), width);
    EXPECT_EQ(CallersControlWord::Current(), GetParam().word) << "the caller's control word was not given back";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UnderTheCallersControlWord,
                         testing::Values(ControlWordCase{"RoundingUp", kRoundingUp},
                                         ControlWordCase{"RoundingDown", kRoundingDown},
                                         ControlWordCase{"DoublePrecisionTowardsZero", kDoublePrecisionTowardsZero}),
                         [](const testing::TestParamInfo<ControlWordCase>& info) {
                           return std::string(info.param.name);
                         });
#endif

}  // namespace
}  // namespace gyrel

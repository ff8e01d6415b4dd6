/*
 * Converts between the engine's scan and counts and the record and counts of a state file, and
 * judges whether a kept record suits new options. RecordOf and ScanOf mirror each other for the
 * first pass, so the order of coordinates and bounds must change in both or in neither. Six-byte
 * reals cross as their raw bytes, with no decimal text between. MismatchOf decides whether the
 * record can be taken up at all, SameWindow whether its counts can be kept as well.
 */
#include "RenderStateRecord.h"

#include "PictureOptions.h"
#include "ViewOption.h"

#include <stdexcept>

namespace gyrel {
namespace {

Real6Bytes BytesOf(Real6Value value) { return value.Bytes().bytes; }
Real6Value ValueOf(const Real6Bytes& bytes) { return Real6Value(Real6{bytes}); }

}  // namespace

RenderRecord RecordOf(const RenderOptions& options, const ScanState& scan, bool countsComplete) {
  RenderRecord record;
  record.a = options.aText;
  record.b = options.bText;
  record.c = options.cText;
  record.n = options.iterations;
  FirstPassProgress& first = record.firstPass;
  first.stepsDone = scan.stepsDone;
  first.reached = {BytesOf(scan.reached.x), BytesOf(scan.reached.y)};
  first.bounds = {BytesOf(scan.bounds.xmin), BytesOf(scan.bounds.xmax), BytesOf(scan.bounds.ymin),
                  BytesOf(scan.bounds.ymax)};
  // Judged against the iterations of these options: 600 steps of 1000 are kept as an incomplete
  // pass.
  first.complete = scan.stepsDone >= options.iterations;
  first.segmentLength = scan.checkpoints.segmentLength;
  first.checkpoints.reserve(scan.checkpoints.points.size());
  for (const auto& point : scan.checkpoints.points) first.checkpoints.push_back({point[0].bytes, point[1].bytes});
  record.countsComplete = countsComplete;
  // SameWindow later splits this text again to find the view and aspect the counts were made for.
  record.options = PictureOptionsText(options);
  return record;
}

ScanState ScanOf(const RenderRecord& record) {
  const FirstPassProgress& first = record.firstPass;
  ScanState scan;
  scan.stepsDone = first.stepsDone;
  scan.reached = {ValueOf(first.reached[0]), ValueOf(first.reached[1])};
  scan.bounds = {ValueOf(first.bounds[0]), ValueOf(first.bounds[1]), ValueOf(first.bounds[2]),
                 ValueOf(first.bounds[3])};
  scan.checkpoints.segmentLength = first.segmentLength;
  scan.checkpoints.points.reserve(first.checkpoints.size());
  for (const Real6Point& point : first.checkpoints) scan.checkpoints.points.push_back({Real6{point[0]}, Real6{point[1]}});
  return scan;
}

CountsView ViewOf(const VisitCounts& visits, std::vector<CountCarry>& carries) {
  // The vector may come back from an earlier call; old entries would otherwise be added to this
  // picture's counts.
  carries.clear();
  for (const VisitCarry& carry : visits.carries) carries.push_back({carry.pixel, carry.high});
  return {visits.width, visits.height, visits.low, carries};
}

VisitCounts VisitsOf(Counts counts) {
  VisitCounts visits;
  visits.width = counts.width;
  visits.height = counts.height;
  // `counts` is the function's own, so its low words can be moved out instead of copied.
  visits.low = std::move(counts.low);
  for (const CountCarry& carry : counts.carries) visits.carries.push_back({carry.pixel, carry.high});
  return visits;
}

std::string MismatchOf(const RenderRecord& record, const RenderOptions& options) {
  // Compared as typed, not as numbers: 1.5 and 1.50 count as different parameters.
  if (record.a != options.aText || record.b != options.bText || record.c != options.cText) {
    return "it keeps a render of other parameters (-a " + record.a + " -b " + record.b + " -c " + record.c + ")";
  }
  // A scan can go on but not back: 600 steps suit -n 1000, while the bounds after 1000 steps may
  // already hold points that -n 600 never reaches.
  if (record.firstPass.stepsDone > options.iterations) {
    return "it keeps a render of " + std::to_string(record.firstPass.stepsDone) + " iterations, more than -n";
  }
  return {};
}

bool SameWindow(const RenderRecord& record, const RenderOptions& options) {
  // The values that stand where the options text names no view or aspect. The view is compared as
  // typed, so another spelling of the same window gives false.
  std::string view, aspect(NameOf(Aspect::Fill));
  try {
    for (const auto& [name, value] : SplitPictureOptions(record.options)) {
      if (name == "view") view = value;
      if (name == "aspect") aspect = value;
    }
  } catch (const std::invalid_argument&) {
    return false;  // counts of no known window: plotted again
  }
  return view == options.viewText && aspect == NameOf(options.aspect);
}

}  // namespace gyrel

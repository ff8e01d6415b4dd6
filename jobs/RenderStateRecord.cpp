/*
 * Carries a render's progress between the engine's scan and the record in a state file, and
 * decides whether a kept state fits a wanted render. Reading goes in a fixed order: the file is
 * parsed, checked for consistency, and only then are its options made into a recipe. Taking up a
 * state adds a comparison with the wanted counts, and a misfit is thrown, not treated as a new
 * render.
 */
#include "RenderStateRecord.h"

#include <sys/stat.h>

#include <cerrno>

#include "BoundedFileReader.h"
#include "StateConsistency.h"

#include <stdexcept>

namespace gyrel {
namespace {

Real6Bytes BytesOf(Real6Value value) { return value.Bytes().bytes; }
Real6Value ValueOf(const Real6Bytes& bytes) { return Real6Value(Real6{bytes}); }

}  // namespace

RenderRecord RecordOf(const Recipe& recipe, const ScanState& scan, bool countsComplete) {
  RenderRecord record;
  record.a = recipe.typedParams[0];
  record.b = recipe.typedParams[1];
  record.c = recipe.typedParams[2];
  record.n = recipe.counts.n;
  FirstPassProgress& first = record.firstPass;
  first.stepsDone = scan.stepsDone;
  first.reached = {BytesOf(scan.reached.x), BytesOf(scan.reached.y)};
  // The order xmin, xmax, ymin, ymax is known only by position, and ScanOf reads it back the same
  // way; change both together.
  first.bounds = {BytesOf(scan.bounds.xmin), BytesOf(scan.bounds.xmax), BytesOf(scan.bounds.ymin),
                  BytesOf(scan.bounds.ymax)};
  // Derived from the recipe's n, so the same scan is complete for n = 1000 and incomplete for n =
  // 2000 when 1000 steps are done.
  first.complete = scan.stepsDone >= recipe.counts.n;
  first.segmentLength = scan.checkpoints.segmentLength;
  first.checkpoints.reserve(scan.checkpoints.points.size());
  for (const auto& point : scan.checkpoints.points) first.checkpoints.push_back({point[0].bytes, point[1].bytes});
  record.countsComplete = countsComplete;
  record.options = recipe.optionsText;
  return record;
}

// Undoes the scan part of RecordOf. Completeness is not carried over, as the scan has only its
// step count to tell it.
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

KeptState ReadKeptState(const std::string& path, const RecipeOfRecord& recipeOf, ThreadBudget threads) {
  const BoundedFileReader file(path);
  // 256 shifted by 20 bits is 268,435,456 bytes (256 MiB); a file of exactly that size is still
  // read whole, a larger one through the reader.
  constexpr std::uint64_t kReadWhole = std::uint64_t{256} << 20;
  RenderState state =
      file.Size() <= kReadWhole ? ReadState(file.ReadAll(kReadWhole), threads) : ReadState(file, threads);
  if (const std::string fault = InconsistencyOf(state); !fault.empty()) {
    throw StateFileError("damaged state file: " + fault);
  }
  // Made while the record is still in place, since the state is moved out on the next line.
  Recipe recipe = recipeOf(state.record);
  return {std::move(state), std::move(recipe)};
}

std::optional<KeptState> StateToTakeUp(const std::string& path, const RecipeOfRecord& recipeOf,
                                       const CountsRecipe& wanted, ThreadBudget threads) {
  struct stat status {};
  // Only a missing file means a new render. Any other failure of stat goes on to ReadKeptState, so
  // that a file that cannot be looked at is not taken for an absent one.
  if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return std::nullopt;  // a new render
  KeptState kept = ReadKeptState(path, recipeOf, threads);
  if (const std::string mismatch = MismatchOf(kept, wanted); !mismatch.empty()) throw StateMismatch(mismatch);
  return kept;
}

std::string MismatchOf(const KeptState& kept, const CountsRecipe& wanted) {
  const RenderRecord& record = kept.state.record;
  // The orbit is checked first, as a step count says nothing about another orbit. Size and window
  // are not compared here, so a state that differs in those alone passes.
  if (!SameOrbit(kept.recipe.counts, wanted)) {
    return "it keeps a render of other parameters (-a " + record.a + " -b " + record.b + " -c " + record.c + ")";
  }
  // As many steps as wanted are accepted; only more are refused, so 2000 kept steps fit n = 2000
  // but not n = 1999.
  if (record.firstPass.stepsDone > wanted.n) {
    return "it keeps a render of " + std::to_string(record.firstPass.stepsDone) + " iterations, more than -n";
  }
  return {};
}

}  // namespace gyrel

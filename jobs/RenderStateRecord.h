#pragma once
// Between the engine's render in pieces and the state file that keeps it.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "OrbitScan.h"
#include "Recipe.h"
#include "StateFile.h"
#include "ThreadBudget.h"
#include "VisitCounts.h"

namespace gyrel {

// A state read, with the recipe its options make.
struct KeptState {
  RenderState state;
  Recipe recipe;
};

// The recipe a state's options make, as --from takes them. Throws
// StateFileError ("damaged state file: ...") where they cannot be read.
using RecipeOfRecord = std::function<Recipe(const RenderRecord& record)>;

// The state file at `path`, read whole where that takes little memory
// (its thousands of small fields are then walked in memory, not by a call
// each), with its recipe. Throws FileReadError, and StateFileError where it
// is no state file or one the program could not have left ("damaged state
// file: ...").
// The counts are inflated on `threads`.
KeptState ReadKeptState(const std::string& path, const RecipeOfRecord& recipeOf, ThreadBudget threads);

// A state of another render where one of this render was to be taken up.
struct StateMismatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The state the --state file `path` keeps, for a render of `wanted` to go
// on from; none where there is no file. Throws FileReadError and
// StateFileError as ReadKeptState does, and StateMismatch (what() says
// which render it keeps) for a state this render cannot take up: a file
// there that is no state of it is not overwritten.
std::optional<KeptState> StateToTakeUp(const std::string& path, const RecipeOfRecord& recipeOf,
                                       const CountsRecipe& wanted, ThreadBudget threads);

// The record of a render of `recipe` whose first pass has come to `scan`
// and whose counts are complete or not.
RenderRecord RecordOf(const Recipe& recipe, const ScanState& scan, bool countsComplete);

// The first pass a record keeps.
ScanState ScanOf(const RenderRecord& record);

// Why the state cannot be taken up by a render of `wanted` (another orbit,
// more steps done than asked for); empty where it can.
std::string MismatchOf(const KeptState& kept, const CountsRecipe& wanted);

}  // namespace gyrel

#include <algorithm>
#include <array>
#include <stdexcept>

#include "BoundedFileReader.h"
#include "CommandLine.h"
#include "FileIdentity.h"
#include "PictureOfRecipe.h"
#include "PictureOptions.h"
#include "PngTextReader.h"
#include "QuotedFileName.h"
#include "RecipeOfOptions.h"
#include "RenderFiles.h"
#include "RenderStateRecord.h"

namespace gyrel {
namespace {

using OptionPairs = std::vector<std::pair<std::string, std::string>>;

// The picture's value of `option`, or nullptr where it keeps none.
const std::string* PictureValue(const OptionPairs& pairs, const RenderOption& option) {
  if (!DecidesPicture(option)) return nullptr;
  // SplitPictureOptions names them without their dashes: "a", "iterations".
  const std::string_view name = MainName(option).substr(MainName(option).find_first_not_of('-'));
  const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
  return pair == pairs.end() ? nullptr : &pair->second;
}

// The recipe a kept options text makes, each option checked as the
// command line's would be: one that no render could have written is a
// damaged state.
Recipe RecipeOfKeptOptions(const RenderRecord& record) {
  const std::string damaged = "damaged state file: its options cannot be read: ";
  OptionPairs pairs;
  try {
    pairs = SplitPictureOptions(record.options);
  } catch (const std::invalid_argument& failure) {
    throw StateFileError(damaged + failure.what());
  }
  RenderOptions options;
  options.format = ImageFormat::Png;  // the options are those of a PNG file
  std::vector<Given> given;
  for (const RenderOption& option : RenderOptionTable()) {
    const std::string* text = PictureValue(pairs, option);
    if (!text) continue;
    if (const std::string fault = CheckValue(option, *text); !fault.empty()) {
      throw StateFileError(damaged + std::string(MainName(option)) + ": " + fault);
    }
    option.store(options, *text);
    given.push_back({&option, *text, true});
  }
  if (const std::string fault = InapplicableIn(given, options); !fault.empty()) throw StateFileError(damaged + fault);
  try {
    return RecipeOf(options);
  } catch (const std::runtime_error& failure) {
    throw StateFileError(damaged + failure.what());
  }
}

// A state file read whole, or refused as a usage fault naming `option`.
KeptState StateIn(const std::string& option, const std::string& path, ThreadBudget threads) {
  try {
    return ReadKeptState(path, RecipeOfKeptOptions, threads);
  } catch (const FileReadError& failure) {
    throw UnreadablePicture{path, failure.what(), option};
  } catch (const StateFileError& failure) {
    throw UsageFault{option + ": " + QuotedFileName(path) + ": " + failure.what()};
  }
}

bool StartsAsAStateFile(const BoundedFileReader& file) {
  std::array<std::uint8_t, kStateFileMagic.size()> first{};
  return file.ReadAt(0, first) == first.size() && first == kStateFileMagic;
}

// Whether the file starts as a PNG does: what it is, if not a state file.
bool StartsAsAPng(const BoundedFileReader& file) {
  std::array<std::uint8_t, 8> first{};
  return file.ReadAt(0, first) == first.size() && HasPngSignature(first);
}

// The options a PNG or a state file of gyrel-render keeps, as (option,
// value) pairs named without their dashes; a state file's state too.
OptionPairs OptionsKeptIn(const std::string& path, std::optional<KeptState>& state, ThreadBudget threads) {
  std::vector<PngText> texts;
  const std::string prefix = "--from: " + QuotedFileName(path);
  state.reset();
  try {
    const BoundedFileReader file(path);
    if (StartsAsAStateFile(file)) {
      state = StateIn("--from", path, threads);
      return SplitPictureOptions(state->state.record.options);  // read once already
    }
    if (!StartsAsAPng(file)) throw UsageFault{prefix + ": neither a PNG picture nor a Gyrel state file"};
    texts = ReadPngTexts(file);
  } catch (const FileReadError& failure) {
    throw UnreadablePicture{path, failure.what()};
  } catch (const PngReadError& failure) {
    throw UsageFault{prefix + ": " + failure.what()};
  }
  const auto stored = std::find_if(texts.begin(), texts.end(),
                                   [](const PngText& text) { return text.keyword == kPictureOptionsKeyword; });
  if (stored == texts.end()) throw UsageFault{prefix + " holds no options of gyrel-render"};
  try {
    return SplitPictureOptions(stored->text);
  } catch (const std::invalid_argument& failure) {
    throw UsageFault{prefix + ": its options cannot be read: " + failure.what()};
  }
}

// The options given on the command line, then those --from's picture adds
// where the command line gives none, each checked as the command line's
// were. A picture value that the command line takes the meaning from (its
// palette beside --tone legacy) is left out.
std::vector<Given> WithPictureOptions(std::vector<Given> given, const OptionPairs& pairs) {
  RenderOptions all, picture;
  // The picture's options are those of a PNG file.
  picture.format = ImageFormat::Png;
  for (const Given& value : given) value.option->store(all, value.text);
  for (const RenderOption& option : RenderOptionTable()) {
    const std::string* text = PictureValue(pairs, option);
    if (!text) continue;
    const std::string fault = CheckValue(option, *text);
    const bool onCommandLine =
        std::any_of(given.begin(), given.end(), [&](const Given& value) { return value.option == &option; });
    if (!onCommandLine && !fault.empty()) throw UsageFault{std::string(MainName(option)) + ": " + fault};
    if (fault.empty()) option.store(picture, *text);
    if (!onCommandLine) {
      option.store(all, *text);
      given.push_back({&option, *text, true});
    }
  }
  // Meaningful among the picture's own options but not among all of them:
  // the command line made it so. Meaningless in the picture too, it fails
  // as the command line's would.
  std::erase_if(given, [&](const Given& value) {
    return value.fromPicture && value.option->inapplicable && !value.option->inapplicable(all).empty() &&
           value.option->inapplicable(picture).empty();
  });
  return given;
}

// The options given and, where none of them is the tone, --tone eq-hist if
// one of them asks for a tone with a brightness: it means nothing beside
// the legacy tone, the default, and something beside eq-hist (a palette,
// --gamma, --clip, --depth 16). A tone that --from's file or a frame's
// state gives is among the options given, and wins.
std::vector<Given> WithToneByDefault(std::vector<Given> given) {
  const std::span<const RenderOption> table = RenderOptionTable();
  const auto tone = std::find_if(table.begin(), table.end(), [](const RenderOption& option) {
    return MainName(option) == "--tone";
  });
  if (std::any_of(given.begin(), given.end(), [&](const Given& value) { return value.option == &*tone; })) {
    return given;
  }
  RenderOptions legacy;
  for (const Given& value : given) value.option->store(legacy, value.text);
  legacy.tone = Tone::Legacy;
  RenderOptions eqHist = legacy;
  eqHist.tone = Tone::EqHist;
  const bool asksForBrightness = std::any_of(given.begin(), given.end(), [&](const Given& value) {
    return value.option->inapplicable && !value.option->inapplicable(legacy).empty() &&
           value.option->inapplicable(eqHist).empty();
  });
  if (asksForBrightness) given.push_back({&*tone, std::string(NameOf(Tone::EqHist)), false});
  return given;
}

// The --state file's state where it exists, to be taken up: a file that
// is no state file, or one of another render, is not overwritten.
std::optional<KeptState> StateThereToTakeUp(const std::string& path, const CountsRecipe& wanted,
                                            ThreadBudget threads) {
  try {
    return StateToTakeUp(path, RecipeOfKeptOptions, wanted, threads);
  } catch (const FileReadError& failure) {
    throw UnreadablePicture{path, failure.what(), "--state"};
  } catch (const StateFileError& failure) {
    throw UsageFault{"--state: " + QuotedFileName(path) + ": " + failure.what()};
  } catch (const StateMismatch& mismatch) {
    throw UsageFault{"--state: " + QuotedFileName(path) + ": " + mismatch.what() +
                     "; give another file, or take it up with --from"};
  }
}

// A frame's options: its state's, with the command line's winning.
RenderOptions OptionsOfState(const std::vector<Given>& commandLine, const RenderRecord& record) {
  try {
    OptionPairs pairs;
    try {
      pairs = SplitPictureOptions(record.options);
    } catch (const std::invalid_argument& failure) {
      throw UsageFault{std::string("damaged state file: its options cannot be read: ") + failure.what()};
    }
    const std::vector<Given> given = WithToneByDefault(WithPictureOptions(commandLine, pairs));
    RenderOptions options;
    options.threads = UsableCores();
    for (const Given& value : given) value.option->store(options, value.text);
    if (const std::string fault = InapplicableIn(given, options); !fault.empty()) throw UsageFault{fault};
    return options;
  } catch (const UsageFault& fault) {
    throw std::runtime_error(fault.message);
  }
}

}  // namespace

std::string InapplicableIn(const std::vector<Given>& given, const RenderOptions& options,
                           std::optional<RenderOption::Decides> skip) {
  for (const Given& value : given) {
    if (skip && value.option->decides == *skip) continue;
    const std::string fault = value.option->inapplicable ? value.option->inapplicable(options) : std::string();
    if (!fault.empty()) return std::string(MainName(*value.option)) + ": " + fault;
  }
  return {};
}

ParsedCommandLine ResolveCommandLine(CommandLineValues values) {
  std::vector<Given>& given = values.given;
  RenderOptions commandLine;
  commandLine.threads = UsableCores();
  for (const Given& value : given) value.option->store(commandLine, value.text);
  const ThreadBudget threads(commandLine.threads);  // for the states read
  const bool commonScale = !commandLine.commonScaleStates.empty();
  // A sweep's --state, and --common-scale, name patterns of files, not files.
  const bool sweeps = commandLine.sweep.parameter != 0 || commonScale;
  if (commonScale && !values.fromPaths.empty()) {
    throw UsageFault{"--from: --common-scale takes each frame's options from its state; give it without --from"};
  }
  std::optional<KeptState> fromState;
  std::string fromStatePath;
  if (!values.fromPaths.empty()) {
    // CLI11 takes --from as often as it is given: each file is read, the
    // last one's options are taken.
    OptionPairs pairs;
    for (const std::string& path : values.fromPaths) {
      if (path.empty()) throw UsageFault{"--from: '' is not a file name"};
      pairs = OptionsKeptIn(path, fromState, threads);
      fromStatePath = fromState ? path : std::string();
    }
    given = WithPictureOptions(std::move(given), pairs);
  }
  // Beside --common-scale each frame's state gives its tone.
  if (!commonScale) given = WithToneByDefault(std::move(given));
  ParsedCommandLine result;
  RenderOptions& options = result.options.emplace();
  options.threads = UsableCores();
  for (const Given& value : given) value.option->store(options, value.text);
  // The colours beside --common-scale mean what they do beside each
  // frame's own tone: they are checked frame by frame.
  const std::optional<RenderOption::Decides> checkedLater =
      commonScale ? std::optional(RenderOption::Decides::Colours) : std::nullopt;
  if (const std::string fault = InapplicableIn(given, options, checkedLater); !fault.empty()) throw UsageFault{fault};
  result.recipeOfRecord = RecipeOfKeptOptions;
  if (commonScale) {
    result.recipeOfState = [given](const RenderRecord& record) { return RecipeOf(OptionsOfState(given, record)); };
  }
  if (sweeps) return result;

  // No two of the render's files are one, as the kernel tells them apart;
  // --state alone may name --from's state, to keep it as it goes on.
  std::vector<NamedFile> files = NamedFilesOf(
      RenderFiles{options.output, options.format, options.countsPath, options.statePath, options.statsPath});
  if (fromState) files.push_back({"--from", fromStatePath, false});
  if (const std::string clash = ClashOf(files); !clash.empty()) throw UsageFault{clash};

  // The option table refuses a parameter no six-byte real holds; one that
  // came here all the same fails the render, with its message.
  std::optional<CountsRecipe> wanted;
  try {
    wanted = RecipeOf(options).counts;
  } catch (const std::runtime_error&) {
    return result;
  }
  // Options given beside a state that it cannot serve (other parameters)
  // make a new render, as beside a picture.
  std::string fromMismatch;
  if (fromState) fromMismatch = MismatchOf(*fromState, *wanted);
  if (!options.statePath.empty()) {
    if (fromState && SameFile(options.statePath, fromStatePath)) {
      // The state taken up is the one kept: it must be of this render.
      if (!fromMismatch.empty()) {
        throw UsageFault{"--state: " + QuotedFileName(options.statePath) + ": " + fromMismatch +
                         "; give another file, or take it up with --from"};
      }
      result.stateFileFinished = fromState->state.record.countsComplete;
    } else if (std::optional<KeptState> there = StateThereToTakeUp(options.statePath, *wanted, threads)) {
      result.stateFileFinished = there->state.record.countsComplete;
      if (!fromState || !fromMismatch.empty()) {
        result.start = std::move(there);
        result.startPath = options.statePath;
      }
    }
  }
  if (fromState && fromMismatch.empty()) {
    result.start = std::move(fromState);
    result.startPath = fromStatePath;
  }
  return result;
}

}  // namespace gyrel

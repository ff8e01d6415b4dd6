#include "RenderOptions.h"

#include <CLI/CLI.hpp>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <ostream>
#include <vector>

#include "BoundedFileReader.h"
#include "CountingWithState.h"
#include "OptionTable.h"
#include "ProcessorsAllowed.h"
#include "PictureOptions.h"
#include "PngTextReader.h"
#include "QuotedFileName.h"
#include "RenderStateRecord.h"

namespace gyrel {
namespace {

// A fault of the command line, worded for "gyrel-render: ... (see gyrel-render --help)".
struct UsageFault {
  std::string message;
};

// A file --from cannot read, worded for "gyrel-render: --from: cannot read ...".
struct UnreadablePicture {
  std::string path, reason;
  std::string option = "--from";
};

using OptionPairs = std::vector<std::pair<std::string, std::string>>;

// A state file read whole, or refused as a usage fault naming `option`.
RenderState StateIn(const std::string& option, const std::string& path, ThreadBudget threads) {
  try {
    return ReadStateFile(path, threads);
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
OptionPairs OptionsKeptIn(const std::string& path, std::optional<RenderState>& state, ThreadBudget threads) {
  std::vector<PngText> texts;
  const std::string prefix = "--from: " + QuotedFileName(path);
  state.reset();
  try {
    const BoundedFileReader file(path);
    if (StartsAsAStateFile(file)) {
      state = StateIn("--from", path, threads);
      try {
        return SplitPictureOptions(state->record.options);
      } catch (const std::invalid_argument& failure) {
        throw UsageFault{prefix + ": damaged state file: its options cannot be read: " + failure.what()};
      }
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

// The picture's value of `option`, or nullptr where it keeps none.
const std::string* PictureValue(const OptionPairs& pairs, const RenderOption& option) {
  if (!option.decidesPicture) return nullptr;
  // SplitPictureOptions names them without their dashes: "a", "iterations".
  const std::string_view name = MainName(option).substr(MainName(option).find_first_not_of('-'));
  const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == name; });
  return pair == pairs.end() ? nullptr : &pair->second;
}

// Where each option's value comes from once the command line is parsed.
struct Given {
  const RenderOption* option;
  std::string text;
  bool fromPicture;
};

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

// The --state file's state where it exists, to be taken up: a file that is
// no state file, or one of another render, is not overwritten.
std::optional<RenderState> StateToTakeUp(const RenderOptions& options) {
  const std::string& path = options.statePath;
  std::optional<BoundedFileReader> file;
  try {
    file.emplace(path);
  } catch (const FileReadError& failure) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return std::nullopt;  // a new render
    throw UnreadablePicture{path, failure.what(), "--state"};
  }
  file.reset();
  RenderState state = StateIn("--state", path, ThreadBudget(options.threads));
  if (const std::string mismatch = MismatchOf(state.record, options); !mismatch.empty()) {
    throw UsageFault{"--state: " + QuotedFileName(path) + ": " + mismatch +
                     "; give another file, or take it up with --from"};
  }
  return state;
}

// The first option given whose meaning the others take away, and why;
// empty where every one has its meaning.
std::string InapplicableIn(const std::vector<Given>& given, const RenderOptions& options) {
  for (const Given& value : given) {
    const std::string fault = value.option->inapplicable ? value.option->inapplicable(options) : std::string();
    if (!fault.empty()) return std::string(MainName(*value.option)) + ": " + fault;
  }
  return {};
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
    const std::vector<Given> given = WithPictureOptions(commandLine, pairs);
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

std::string VersionText() {
  return std::string("gyrel-render ") + GYREL_VERSION +
         "\n"
         "Copyright (C) 2026 The Gyrel developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.";
}

int UsableCores() { return std::min(ProcessorsAllowed().Threads(), kMaxThreads); }

ParsedCommandLine ParseRenderOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app("Draws the attractor of the hopalong map x' = y - sign(x) sqrt(|b x - c|), y' = a - x\n"
               "as a density picture, exactly as the Gyrel window draws it.",
               "gyrel-render");
  app.get_formatter()->column_width(32);
  const std::span<const RenderOption> table = RenderOptionTable();
  const RenderOptions defaults;
  // Every value is read as text and checked by the program's own rules, so
  // the help names what each one is instead of CLI11's "TEXT".
  std::vector<std::string> texts(table.size());
  std::vector<const CLI::Option*> parsed(table.size(), nullptr);
  const CLI::Option* from = nullptr;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RenderOption& option = table[i];
    const std::string names(option.names), help(option.help);
    switch (option.kind) {
      case RenderOption::Kind::Help:
        app.set_help_flag(names, help);
        break;
      case RenderOption::Kind::Version:
        app.set_version_flag(names, VersionText(), help);
        break;
      case RenderOption::Kind::From:
        // Taken as text only: the file is read once the command line is
        // known to be sound, by a reader that refuses what is no regular
        // file and reads no more than a picture needs.
        from = app.add_option(names, help)
                   ->type_name(std::string(option.valueName))
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        break;
      case RenderOption::Kind::Value: {
        CLI::Option* value = app.add_option(names, texts[i], help)
                                 ->check([&option](const std::string& text) { return CheckValue(option, text); })
                                 ->type_name(ValueNameOf(option));
        if (option.showsDefault) value->default_str(option.show(defaults));
        if (option.required) value->required();
        parsed[i] = value;
        break;
      }
    }
  }

  std::vector<Given> given;
  RenderOptions options;
  options.threads = UsableCores();
  std::optional<RenderState> start;
  try {
    app.parse(argc, argv);
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (parsed[i] && parsed[i]->count() > 0) given.push_back({&table[i], texts[i], false});
    }
    // A sweep's --state, and --common-scale, name patterns of files, not files.
    RenderOptions commandLine;
    commandLine.threads = options.threads;
    for (const Given& value : given) value.option->store(commandLine, value.text);
    const bool sweeps = commandLine.sweep.parameter != 0 || !commandLine.commonScaleStates.empty();
    if (!commandLine.commonScaleStates.empty() && from && from->count() > 0) {
      throw UsageFault{"--from: --common-scale takes each frame's options from its state; give it without --from"};
    }
    if (from && from->count() > 0) {
      // CLI11 takes --from as often as it is given: each file is read, the
      // last one's options are taken.
      OptionPairs pairs;
      for (const std::string& path : from->results()) {
        if (path.empty()) throw UsageFault{"--from: '' is not a file name"};
        pairs = OptionsKeptIn(path, start, ThreadBudget(commandLine.threads));
      }
      given = WithPictureOptions(std::move(given), pairs);
    }
    for (const Given& value : given) value.option->store(options, value.text);
    // Options given beside a state that it cannot serve (other parameters)
    // make a new render, as beside a picture.
    if (start && !MismatchOf(start->record, options).empty()) start.reset();
    if (!start && !options.statePath.empty() && !sweeps) start = StateToTakeUp(options);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, 0, std::nullopt, {}};
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return {std::nullopt, 0, std::nullopt, {}};
  } catch (const CLI::ParseError& failure) {
    err << "gyrel-render: " << failure.what() << " (see gyrel-render --help)\n";
    return {std::nullopt, 2, std::nullopt, {}};
  } catch (const UnreadablePicture& failure) {
    // --from's file (or an existing --state file) is missing, no regular file, or unreadable.
    err << "gyrel-render: " << failure.option << ": cannot read " << QuotedFileName(failure.path) << ": " << failure.reason << '\n';
    return {std::nullopt, 2, std::nullopt, {}};
  } catch (const UsageFault& fault) {
    err << "gyrel-render: " << fault.message << " (see gyrel-render --help)\n";
    return {std::nullopt, 2, std::nullopt, {}};
  }

  if (const std::string fault = InapplicableIn(given, options); !fault.empty()) {
    err << "gyrel-render: " << fault << " (see gyrel-render --help)\n";
    return {std::nullopt, 2, std::nullopt, {}};
  }
  ParsedCommandLine result{options, 0, std::move(start), {}};
  if (!options.commonScaleStates.empty()) result.optionsOfState = [given](const RenderRecord& record) {
    return OptionsOfState(given, record);
  };
  return result;
}

}  // namespace gyrel

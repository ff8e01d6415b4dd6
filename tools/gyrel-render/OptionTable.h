#pragma once
// Every option of gyrel-render, declared once. The parser, the options a
// PNG file keeps, the manual page and the shell completion are all made
// from this table, so an option is added by adding its row.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "RenderOptions.h"

namespace gyrel {

struct RenderOption {
  // What the option does beyond taking a value into RenderOptions.
  enum class Kind {
    Value,    // a value for RenderOptions
    Help,     // prints the help
    Version,  // prints the version
    From,     // takes the options a picture keeps
  };
  // What the shell completes as the option's value.
  enum class Completion { None, Choices, Files };

  Kind kind = Kind::Value;
  // As CLI11 takes them, short before long: "-n,--iterations".
  std::string_view names = {};
  // What the value is, in the help: "N", "FILE". Empty for an option
  // with choices (which shows them) or without a value.
  std::string_view valueName = {};
  std::string_view help = {};
  // What the manual page says of the option, in plain text: a paragraph on
  // exactly what it does, its rules and how it goes with the others.
  std::string_view manual = {};
  // The names the value is one of, and what one of them is ("a tone").
  std::span<const std::string_view> (*choices)() = nullptr;
  std::string_view choiceOf = {};
  // Why a text is no value of the option; empty where it is one. Options
  // with choices are checked against them.
  std::string (*check)(const std::string& text) = nullptr;
  // Sets the option in `options` from a text that passed the check.
  void (*store)(RenderOptions& options, const std::string& text) = nullptr;
  // The option's value in `options` as the command line takes it.
  std::string (*show)(const RenderOptions& options) = nullptr;
  // Why the option has no meaning beside the others in `options` (the
  // palette beside the legacy tone); empty where it has one.
  std::string (*inapplicable)(const RenderOptions& options) = nullptr;
  // Where it holds, a picture's options leave the option out: the option at
  // its default, which pictures made before it existed do not say either.
  bool (*atDefault)(const RenderOptions& options) = nullptr;
  bool required = false;
  // The help shows the default (what `show` gives for RenderOptions{}).
  bool showsDefault = false;
  // What the option decides. Those of counts and colours decide the
  // picture: a PNG file and a state keep them, and --from takes them; two
  // renders whose counts options have one value share their counts, and
  // counts differing in colours options alone are coloured again.
  enum class Decides {
    Run,      // how this run goes (threads, a sweep's frames, --from)
    Counts,   // the orbit's counts: the map, the steps, the counted size and window
    Colours,  // the colours of the counts
    Files,    // which files are written
  };
  Decides decides = Decides::Run;
  Completion completion = Completion::None;
};

// The option decides the picture: a PNG file keeps it and --from takes it.
inline bool DecidesPicture(const RenderOption& option) {
  return option.decides == RenderOption::Decides::Counts || option.decides == RenderOption::Decides::Colours;
}

// The options in the order of the help.
std::span<const RenderOption> RenderOptionTable();

// The name messages and a picture's options text use: the long one where
// there is one ("--iterations"), else the short one ("-a").
std::string_view MainName(const RenderOption& option);
// Each of the option's names: "-n", "--iterations".
std::vector<std::string_view> NamesOf(const RenderOption& option);
// What the help shows as the value: the value name, or the choices as
// "{a,b,c}".
std::string ValueNameOf(const RenderOption& option);
// Why `text` is no value of `option`, without the option's name; empty
// where it is one.
std::string CheckValue(const RenderOption& option, const std::string& text);
// "a, b or c".
std::string ListOf(std::span<const std::string_view> names);

}  // namespace gyrel

#include "OptionTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "FrameSweep.h"
#include "ImageFile.h"
#include "NumberText.h"
#include "PictureLimits.h"
#include "QuotedFileName.h"
#include "SampleReduction.h"
#include "SweepManifest.h"
#include "ViewOption.h"

namespace gyrel {
namespace {

constexpr int kMaxSide = kMaxPictureSide;
constexpr long long kMaxPixels = kMaxPicturePixels;

// The window's text-to-number rules, with "." as the separator.
std::string CheckNumber(const std::string& text) {
  return ParseExtended(text, '.') ? std::string() : "'" + text + "' is not a number";
}

struct Size {
  int width, height;
};

// WIDTHxHEIGHT with each side from 1 to kMaxSide; nullopt otherwise.
std::optional<Size> ParseSize(const std::string& text) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto side = [](const std::string& digits) {
    // isdigit takes the byte as an unsigned char: bytes of 0x80 and up are no digits.
    const auto isDigit = [](unsigned char ch) { return std::isdigit(ch) != 0; };
    const bool valid = !digits.empty() && digits.size() <= 5 && std::all_of(digits.begin(), digits.end(), isDigit);
    const int value = valid ? std::stoi(digits) : 0;
    return value <= kMaxSide ? value : 0;
  };
  const Size size{side(text.substr(0, x)), side(text.substr(x + 1))};
  if (size.width < 1 || size.height < 1) return std::nullopt;
  return size;
}

std::string CheckSize(const std::string& text) {
  const std::optional<Size> size = ParseSize(text);
  if (!size) {
    return "'" + text + "' is not a size WIDTHxHEIGHT, each side from 1 to " + std::to_string(kMaxSide);
  }
  if (static_cast<long long>(size->width) * size->height > kMaxPixels) {
    return "'" + text + "' has more than " + std::to_string(kMaxPixels) + " pixels";
  }
  return {};
}

// The size the orbit is counted at, supersampled, within the limits of a
// picture's own size; empty where it is.
std::string CountedSizeFault(const RenderOptions& options) {
  const long long k = options.supersample, width = k * options.width, height = k * options.height;
  const std::string counted = std::to_string(width) + "x" + std::to_string(height);
  if (width > kMaxSide || height > kMaxSide) {
    return "the counted size " + counted + " has a side above " + std::to_string(kMaxSide) + "; give a smaller K or --size";
  }
  if (width * height > kMaxPixels) {
    return "the counted size " + counted + " has more than " + std::to_string(kMaxPixels) +
           " pixels; give a smaller K or --size";
  }
  return {};
}

// A plain decimal integer from `low` to `high`: digits only, no sign, no
// spaces, no exponent; nullopt otherwise.
std::optional<std::int64_t> ParseCount(const std::string& text, std::int64_t low, std::int64_t high) {
  if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](unsigned char ch) {
        return std::isdigit(ch) != 0;
      }))
    return std::nullopt;
  // Nineteen digits can pass the largest 64-bit integer: from_chars says so
  // where stoll would throw.
  std::int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || value < low || value > high) return std::nullopt;
  return value;
}

template <std::int64_t kLow, std::int64_t kHigh>
std::string CheckCount(const std::string& text) {
  return ParseCount(text, kLow, kHigh) ? std::string()
                                       : "'" + text + "' is not a whole number from " + std::to_string(kLow) +
                                             " to " + std::to_string(kHigh);
}

std::string CheckOutput(const std::string& path) {
  return ImageFormatOf(path) ? std::string() : QuotedFileName(path) + " must end in .bmp or .png";
}

// A plain decimal number (digits, a point, an exponent; no sign, no
// blanks) from `low` to below or up to `high`; nullopt otherwise.
std::optional<double> ParseDecimal(const std::string& text, double low, double high, bool highIncluded) {
  if (text.empty() || (!std::isdigit(static_cast<unsigned char>(text.front())) && text.front() != '.')) return std::nullopt;
  double value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  if (value < low || value > high || (!highIncluded && value == high)) return std::nullopt;
  return value;
}

constexpr double kMinGamma = 0.01, kMaxGamma = 100;

std::optional<double> ParseGamma(const std::string& text) { return ParseDecimal(text, kMinGamma, kMaxGamma, true); }
std::optional<double> ParseClip(const std::string& text) { return ParseDecimal(text, 0, 1, false); }

std::string CheckGamma(const std::string& text) {
  return ParseGamma(text) ? std::string() : "'" + text + "' is not a number from 0.01 to 100";
}

std::string CheckClip(const std::string& text) {
  return ParseClip(text) ? std::string() : "'" + text + "' is not a number from 0 to below 1";
}

// #RRGGBB, six hexadecimal digits in either case; nullopt otherwise.
std::optional<Colour> ParseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#' ||
      !std::all_of(text.begin() + 1, text.end(), [](unsigned char ch) { return std::isxdigit(ch) != 0; }))
    return std::nullopt;
  const auto channel = [&](std::size_t at) { return static_cast<std::uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16)); };
  return Colour::FromRgb(channel(1), channel(3), channel(5));
}

std::string CheckColour(const std::string& text) {
  return ParseColour(text) ? std::string() : "'" + text + "' is not a colour #RRGGBB";
}

std::string ShowColour(Colour colour) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : {colour.Red(), colour.Green(), colour.Blue()}) {
    text += kDigits[channel >> 4];
    text += kDigits[channel & 15];
  }
  return text;
}

constexpr std::array<std::string_view, 2> kDepthNames = {"8", "16"};
std::span<const std::string_view> DepthNames() { return kDepthNames; }

// Why an option of the tones' brightness means nothing beside the legacy tone.
std::string LegacyHasOwnColours(const RenderOptions& options) {
  return options.tone != Tone::Legacy ? std::string()
                                      : "the legacy tone has colours of its own; give --tone one of " +
                                            ListOf(ToneNames().subspan(1));
}

std::string CheckCountsFile(const std::string& path) {
  return path.size() > 4 && path.ends_with(".npy") ? std::string() : QuotedFileName(path) + " must end in .npy";
}

std::string CheckFileName(const std::string& path) {
  return path.empty() ? "'' is not a file name" : std::string();
}

std::string CheckSweep(const std::string& text) {
  return ParseSweep(text) ? std::string() : "'" + text + "' is not PARAM=START:END with PARAM a, b or c";
}

std::string CheckFrameRange(const std::string& text) {
  return ParseFrameRange(text) ? std::string() : "'" + text + "' is not a range I-J of frames with 1 <= I <= J";
}

// What colouring a sweep's states on one scale needs beside it.
std::string CommonScaleFault(const RenderOptions& options) {
  if (options.sweep.parameter != 0 || options.sweep.first != 0) {
    return "--common-scale colours every frame a sweep has left; give it without --sweep and --frame-range";
  }
  if (options.sweep.frames == 0) return "give --frames F";
  if (!options.statePath.empty() || !options.countsPath.empty()) {
    return "--common-scale writes only pictures; give it without --state and --counts";
  }
  if (options.commonScaleStates == options.output) {
    return QuotedFileName(options.output) + " is both the states' and the pictures' pattern";
  }
  if (const std::string fault = CheckFramePattern(options.output); !fault.empty()) return fault;
  return ManifestFault(options.output);
}

// What a sweep's options need beside them.
std::string SweepFault(const RenderOptions& options) {
  if (!options.commonScaleStates.empty()) return CommonScaleFault(options);
  const SweepRequest& sweep = options.sweep;
  if (sweep.parameter == 0) return "give --sweep PARAM=START:END";
  if (sweep.frames == 0) return "give --frames F";
  if (sweep.last > sweep.frames) {
    return "frames " + std::to_string(sweep.first) + "-" + std::to_string(sweep.last) + " are not all within 1-" +
           std::to_string(sweep.frames);
  }
  if (!options.countsPath.empty()) return "--counts writes the counts of one render; give it without --sweep";
  if (!options.statePath.empty()) {
    if (const std::string fault = CheckFramePattern(options.statePath); !fault.empty()) return "--state: " + fault;
  }
  if (const std::string fault = CheckFramePattern(options.output); !fault.empty()) return fault;
  return ManifestFault(options.output);
}

using Kind = RenderOption::Kind;
using Completion = RenderOption::Completion;

// A parameter of the map: kept as typed, for the options a PNG file keeps.
template <Extended RenderOptions::*kValue, std::string RenderOptions::*kText>
constexpr RenderOption Parameter(std::string_view names, std::string_view help) {
  return {.names = names,
          .valueName = "NUMBER",
          .help = help,
          .check = CheckNumber,
          .store =
              [](RenderOptions& options, const std::string& text) {
                options.*kValue = *ParseExtended(text, '.');
                options.*kText = text;
              },
          .show = [](const RenderOptions& options) { return options.*kText; },
          .showsDefault = true,
          .decidesPicture = true};
}

const std::array kTable = {
    RenderOption{.kind = Kind::Help, .names = "-h,--help", .help = "Print this help message and exit"},
    Parameter<&RenderOptions::a, &RenderOptions::aText>("-a", "parameter a"),
    Parameter<&RenderOptions::b, &RenderOptions::bText>("-b", "parameter b"),
    Parameter<&RenderOptions::c, &RenderOptions::cText>("-c", "parameter c"),
    RenderOption{.names = "-n,--iterations",
                 .valueName = "N",
                 .help = "iterations of each pass",
                 .check = CheckCount<1, kMaxIterations>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.iterations = *ParseCount(text, 1, kMaxIterations); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.iterations); },
                 .showsDefault = true,
                 .decidesPicture = true},
    RenderOption{.names = "--size",
                 .valueName = "WIDTHxHEIGHT",
                 .help = "picture size in pixels",
                 .check = CheckSize,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       const Size size = *ParseSize(text);
                       options.width = size.width;
                       options.height = size.height;
                     },
                 .show =
                     [](const RenderOptions& options) {
                       return std::to_string(options.width) + "x" + std::to_string(options.height);
                     },
                 .inapplicable = CountedSizeFault,
                 .showsDefault = true,
                 .decidesPicture = true},
    RenderOption{.names = "--supersample",
                 .valueName = "K",
                 .help = "count K x K points a pixel and sum them down, before the tone (1: one a pixel)",
                 .check = CheckCount<1, kMaxSupersample>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.supersample = *ParseCount(text, 1, kMaxSupersample); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.supersample); },
                 .inapplicable = CountedSizeFault,
                 .atDefault = [](const RenderOptions& options) { return options.supersample == 1; },
                 .showsDefault = true,
                 .decidesPicture = true},
    RenderOption{.names = "--view",
                 .valueName = "XMIN,XMAX,YMIN,YMAX",
                 .help = "the window of the plane to show (points outside are not counted); without it, the "
                         "orbit's own bounds",
                 .check = CheckView,
                 .store = [](RenderOptions& options, const std::string& text) { options.viewText = text; },
                 .show = [](const RenderOptions& options) { return options.viewText; },
                 .atDefault = [](const RenderOptions& options) { return options.viewText.empty(); },
                 .decidesPicture = true},
    RenderOption{.names = "--aspect",
                 .help = "fill: x and y scaled apart to fill the picture; keep: one scale, the window centred",
                 .choices = AspectNames,
                 .choiceOf = "an aspect",
                 .store = [](RenderOptions& options, const std::string& text) { options.aspect = *AspectNamed(text); },
                 .show = [](const RenderOptions& options) { return std::string(NameOf(options.aspect)); },
                 .atDefault = [](const RenderOptions& options) { return options.aspect == Aspect::Fill; },
                 .showsDefault = true,
                 .decidesPicture = true,
                 .completion = Completion::Choices},
    // No default shown: the cores of the machine that makes the manual page
    // are not the user's.
    RenderOption{.names = "--threads",
                 .valueName = "N",
                 .help = "threads of the second pass (default: the usable cores; 1: all on one)",
                 .check = CheckCount<1, kMaxThreads>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.threads = *ParseCount(text, 1, kMaxThreads); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.threads); }},
    RenderOption{.names = "-o,--output",
                 .valueName = "FILE",
                 .help = "picture file, .bmp or .png",
                 .check = CheckOutput,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       options.output = text;
                       options.format = *ImageFormatOf(text);
                     },
                 .show = [](const RenderOptions& options) { return options.output; },
                 .required = true,
                 .completion = Completion::Files},
    RenderOption{.names = "--counts",
                 .valueName = "FILE",
                 .help = "also write the visit counts as a NumPy array, .npy",
                 .check = CheckCountsFile,
                 .store = [](RenderOptions& options, const std::string& text) { options.countsPath = text; },
                 .show = [](const RenderOptions& options) { return options.countsPath; },
                 .completion = Completion::Files},
    RenderOption{.names = "--state",
                 .valueName = "FILE",
                 .help = "keep what the render needs to go on in FILE (with --sweep a pattern, a state a frame); a state of "
                         "this render there is taken up",
                 .check = CheckFileName,
                 .store = [](RenderOptions& options, const std::string& text) { options.statePath = text; },
                 .show = [](const RenderOptions& options) { return options.statePath; },
                 .inapplicable =
                     [](const RenderOptions& options) {
                       return options.statePath == options.output || options.statePath == options.countsPath
                                  ? QuotedFileName(options.statePath) + " is also the file -o or --counts writes"
                                  : std::string();
                     },
                 .completion = Completion::Files},
    RenderOption{.names = "--tone",
                 .help = "visits to brightness (legacy: the window's colours)",
                 .choices = ToneNames,
                 .choiceOf = "a tone",
                 .store = [](RenderOptions& options, const std::string& text) { options.tone = *ToneNamed(text); },
                 .show = [](const RenderOptions& options) { return std::string(NameOf(options.tone)); },
                 .showsDefault = true,
                 .decidesPicture = true,
                 .completion = Completion::Choices},
    RenderOption{.names = "--palette",
                 .help = "brightness to colour, for every tone but legacy",
                 .choices = PaletteNames,
                 .choiceOf = "a palette",
                 .store =
                     [](RenderOptions& options, const std::string& text) { options.palette = *PaletteNamed(text); },
                 .show = [](const RenderOptions& options) { return std::string(NameOf(options.palette)); },
                 .inapplicable = LegacyHasOwnColours,
                 .showsDefault = true,
                 .decidesPicture = true,
                 .completion = Completion::Choices},
    RenderOption{.names = "--depth",
                 .help = "bits a channel; 16: a 16-bit PNG, for every tone but legacy",
                 .choices = DepthNames,
                 .choiceOf = "a depth",
                 .store = [](RenderOptions& options, const std::string& text) { options.depth = text == "16" ? 16 : 8; },
                 .show = [](const RenderOptions& options) { return std::to_string(options.depth); },
                 .inapplicable =
                     [](const RenderOptions& options) {
                       if (options.depth == 8) return std::string();
                       if (options.format == ImageFormat::Bmp) return std::string("a BMP file is 24-bit; write a .png file");
                       if (options.tone == Tone::Legacy) {
                         return "the legacy tone is the window's 8-bit colours; give --tone one of " +
                                ListOf(ToneNames().subspan(1));
                       }
                       return std::string();
                     },
                 .atDefault = [](const RenderOptions& options) { return options.depth == 8; },
                 .showsDefault = true,
                 .decidesPicture = true,
                 .completion = Completion::Choices},
    RenderOption{.names = "--gamma",
                 .valueName = "G",
                 .help = "brightness to the power 1/G: above 1 brightens the dark parts",
                 .check = CheckGamma,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       options.shape.gamma = *ParseGamma(text);
                       options.gammaText = text;
                     },
                 .show = [](const RenderOptions& options) { return options.gammaText; },
                 .inapplicable = LegacyHasOwnColours,
                 .atDefault = [](const RenderOptions& options) { return options.shape.gamma == 1; },
                 .showsDefault = true,
                 .decidesPicture = true},
    RenderOption{.names = "--clip",
                 .valueName = "P",
                 .help = "share of visited pixels, the most visited, at full brightness",
                 .check = CheckClip,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       options.shape.clip = *ParseClip(text);
                       options.clipText = text;
                     },
                 .show = [](const RenderOptions& options) { return options.clipText; },
                 .inapplicable = LegacyHasOwnColours,
                 .atDefault = [](const RenderOptions& options) { return options.shape.clip == 0; },
                 .showsDefault = true,
                 .decidesPicture = true},
    RenderOption{.names = "--background",
                 .valueName = "#RRGGBB",
                 .help = "colour of the pixels never visited",
                 .check = CheckColour,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.background = *ParseColour(text); },
                 .show = [](const RenderOptions& options) { return ShowColour(options.background); },
                 .atDefault = [](const RenderOptions& options) { return options.background == Black; },
                 .showsDefault = true,
                 .decidesPicture = true},
    RenderOption{.names = "--sweep",
                 .valueName = "SWEEP",
                 .help = "PARAM=START:END: frames with parameter a, b or c moving evenly from START to END; -o is "
                         "then a pattern such as frame-%05d.png",
                 .check = CheckSweep,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       const SweepRequest sweep = *ParseSweep(text);
                       options.sweep.parameter = sweep.parameter;
                       options.sweep.start = sweep.start;
                       options.sweep.end = sweep.end;
                       options.sweep.text = sweep.text;
                     },
                 .show = [](const RenderOptions& options) { return options.sweep.text; },
                 .inapplicable = SweepFault},
    RenderOption{.names = "--frames",
                 .valueName = "F",
                 .help = "frames of the sweep",
                 .check = CheckCount<1, kMaxFrames>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.sweep.frames = static_cast<int>(*ParseCount(text, 1, kMaxFrames)); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.sweep.frames); },
                 .inapplicable = SweepFault},
    RenderOption{.names = "--frame-range",
                 .valueName = "I-J",
                 .help = "render only frames I to J of the sweep, each as the whole sweep renders it",
                 .check = CheckFrameRange,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       const std::pair<int, int> range = *ParseFrameRange(text);
                       options.sweep.first = range.first;
                       options.sweep.last = range.second;
                     },
                 .show =
                     [](const RenderOptions& options) {
                       return std::to_string(options.sweep.first) + "-" + std::to_string(options.sweep.last);
                     },
                 .inapplicable = SweepFault},
    RenderOption{.names = "--common-scale",
                 .valueName = "STATES",
                 .help = "colour the states of a sweep's --frames F, named by the pattern STATES (frame-%05d.state), "
                         "on one scale into -o's pattern, without rendering; the options given here win",
                 .check = CheckFramePattern,
                 .store = [](RenderOptions& options, const std::string& text) { options.commonScaleStates = text; },
                 .show = [](const RenderOptions& options) { return options.commonScaleStates; },
                 .inapplicable = CommonScaleFault,
                 .completion = Completion::Files},
    RenderOption{.kind = Kind::From,
                 .names = "--from",
                 .valueName = "FILE",
                 .help = "take the options a PNG or state file of gyrel-render keeps (and a state's counts); those "
                         "given here win",
                 .completion = Completion::Files},
    RenderOption{.kind = Kind::Version, .names = "--version", .help = "Display program version information and exit"},
};

}  // namespace

std::span<const RenderOption> RenderOptionTable() { return kTable; }

std::vector<std::string_view> NamesOf(const RenderOption& option) {
  std::vector<std::string_view> names;
  for (std::string_view rest = option.names; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    names.push_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return names;
}

std::string_view MainName(const RenderOption& option) { return NamesOf(option).back(); }

std::string ValueNameOf(const RenderOption& option) {
  if (!option.choices) return std::string(option.valueName);
  std::string choices = "{";
  for (std::string_view name : option.choices()) choices.append(choices.size() == 1 ? "" : ",").append(name);
  return choices + "}";
}

std::string CheckValue(const RenderOption& option, const std::string& text) {
  if (option.check) return option.check(text);
  if (!option.choices) return {};
  const std::span<const std::string_view> names = option.choices();
  if (std::find(names.begin(), names.end(), text) != names.end()) return {};
  return "'" + text + "' is not " + std::string(option.choiceOf) + ": " + ListOf(names);
}

std::string ListOf(std::span<const std::string_view> names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list.append(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ").append(names[i]);
  }
  return list;
}

}  // namespace gyrel

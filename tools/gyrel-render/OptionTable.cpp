#include "OptionTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "ImageFile.h"
#include "NumberText.h"
#include "QuotedFileName.h"

namespace gyrel {
namespace {

constexpr int kMaxSide = 65535;
constexpr long long kMaxPixels = 1LL << 28;  // a surface of 1 GiB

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
                 .showsDefault = true,
                 .decidesPicture = true},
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
                 .inapplicable =
                     [](const RenderOptions& options) {
                       return options.tone != Tone::Legacy
                                  ? std::string()
                                  : "the legacy tone has colours of its own; give --tone one of " +
                                        ListOf(ToneNames().subspan(1));
                     },
                 .showsDefault = true,
                 .decidesPicture = true,
                 .completion = Completion::Choices},
    RenderOption{.kind = Kind::From,
                 .names = "--from",
                 .valueName = "PICTURE",
                 .help = "take the options a PNG file of gyrel-render keeps; those given here win",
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

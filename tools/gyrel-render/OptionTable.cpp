/*
 * Describes each option of gyrel-render in one row of a constant table: its names and texts, how
 * its value is checked, stored and shown, and why it may not fit beside the others. The functions
 * above the table serve its rows. A check returns an empty string for a good text and a message
 * otherwise; the store beside it parses the text again and takes the result untested, so a text
 * must pass CheckValue before it is stored. The inapplicable functions look at options already
 * stored. The functions below the table read names, choices and values out of a row.
 */
#include "OptionTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "ColourNames.h"
#include "FramePattern.h"
#include "SweepOptions.h"
#include "ImageFile.h"
#include "NumberText.h"
#include "PictureLimits.h"
#include "QuotedFileName.h"
#include "SampleReduction.h"
#include "SixByteNumber.h"
#include "SweepManifest.h"
#include "ViewOption.h"
#include "WholeNumberText.h"

namespace gyrel {
namespace {

// ParseSize and CountedSizeFault share this limit, so the size typed and the size counted keep to
// the same rule. ParseSize also reads at most five digits a side, so a limit of six digits would
// need that number raised with it.
constexpr int kMaxSide = kMaxPictureSide;
// A long long because it is compared with products of two sides, which can pass a 32-bit int.
constexpr long long kMaxPixels = kMaxPicturePixels;

// The window's text-to-number rules, with "." as the separator, and a
// number a six-byte real holds: one it does not is a bad command line,
// not a render that fails.
std::string CheckNumber(const std::string& text) { return CheckSixByteNumber(text); }

// A size as ParseSize accepts it: both sides lie from 1 to kMaxSide, but their product may still
// be too many pixels, which CheckSize tests.
struct Size {
  int width, height;
};

// WIDTHxHEIGHT with each side from 1 to kMaxSide; nullopt otherwise.
std::optional<Size> ParseSize(const std::string& text) {
  // The split is at the first x or X. A second one stays in the height's text and fails the digit
  // test there: 10x20x30 is cut into "10" and "20x30", and the second is refused.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  const auto side = [](const std::string& digits) {
    // isdigit takes the byte as an unsigned char: bytes of 0x80 and up are no digits.
    const auto isDigit = [](unsigned char ch) { return std::isdigit(ch) != 0; };
    // At most five digits keep stoi from throwing: the largest text that reaches it is 99999,
    // which fits an int. Leading zeros count towards the length, so 00800 is read as 800 while
    // 000800 is refused.
    const bool valid = !digits.empty() && digits.size() <= 5 && std::all_of(digits.begin(), digits.end(), isDigit);
    const int value = valid ? std::stoi(digits) : 0;
    // 0 stands for every bad side, be it empty, not digits, too long or above the limit, and a
    // typed 0 gives the same. The one test for sides below 1 then refuses them all.
    return value <= kMaxSide ? value : 0;
  };
  // In x600 or 800x one of the two texts is empty and its side comes out as 0. With the x at the
  // very end, x + 1 equals the text's length, which substr still allows, so nothing is thrown.
  const Size size{side(text.substr(0, x)), side(text.substr(x + 1))};
  if (size.width < 1 || size.height < 1) return std::nullopt;
  return size;
}

// Tells a text that is no size from a size with too many pixels, so that the message names the
// limit that was passed.
std::string CheckSize(const std::string& text) {
  const std::optional<Size> size = ParseSize(text);
  if (!size) {
    return "'" + text + "' is not a size WIDTHxHEIGHT, each side from 1 to " + std::to_string(kMaxSide);
  }
  // Widened before the multiplication: 65535 x 65535 is 4294836225, beyond a 32-bit int, so a
  // product of two ints would overflow before it could be compared.
  if (static_cast<long long>(size->width) * size->height > kMaxPixels) {
    return "'" + text + "' has more than " + std::to_string(kMaxPixels) + " pixels";
  }
  return {};
}

// The size the orbit is counted at, supersampled, within the limits of a
// picture's own size; empty where it is.
std::string CountedSizeFault(const RenderOptions& options) {
  // k is a long long, so both products are worked out in 64 bits. With K 8 and a size of
  // 10000x5000 they are 80000 and 40000.
  const long long k = options.supersample, width = k * options.width, height = k * options.height;
  // Both messages name the size as multiplied, not as typed. This function stands in the rows of
  // --size and of --supersample, and the fault lies in the two together.
  const std::string counted = std::to_string(width) + "x" + std::to_string(height);
  // The sides come first: once both are within kMaxSide, their product is sure to fit a long long.
  // The side of 80000 above stops here, under the 65535 that the manual text of --size gives.
  if (width > kMaxSide || height > kMaxSide) {
    return "the counted size " + counted + " has a side above " + std::to_string(kMaxSide) + "; give a smaller K or --size";
  }
  // Two sides within their limit can still hold too many pixels: 5000x5000 at K 4 is counted at
  // 20000x20000, which is 400000000 and above the 268435456 of the manual text.
  if (width * height > kMaxPixels) {
    return "the counted size " + counted + " has more than " + std::to_string(kMaxPixels) +
           " pixels; give a smaller K or --size";
  }
  return {};
}

// A plain decimal integer from `low` to `high`: digits only, no sign, no
// spaces, no exponent; nullopt otherwise.
std::optional<std::int64_t> ParseCount(const std::string& text, std::int64_t low, std::int64_t high) {
  // Every character is tested before the number is read, because from_chars alone would take a
  // leading minus and would stop without complaint at the first character it cannot use, reading
  // 12abc as 12. Nineteen is the number of digits of the largest 64-bit integer, so a longer text
  // is refused unread, leading zeros or not.
  if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](unsigned char ch) {
        return std::isdigit(ch) != 0;
      }))
    return std::nullopt;
  // Nineteen digits can pass the largest 64-bit integer: from_chars says so
  // where stoll would throw.
  std::int64_t value = 0;
  // `end` needs no test, as the text holds nothing but digits by now and from_chars uses them all.
  // For 9999999999999999999, above the largest value 9223372036854775807, it reports
  // result_out_of_range, and the next line refuses the text.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || value < low || value > high) return std::nullopt;
  return value;
}

// The bounds are template arguments so that each instance, such as CheckCount<1, kMaxThreads>, is
// a function of the text alone, the form a row's check has. The row's store must call ParseCount
// with the same bounds, since it takes the result untested.
template <std::int64_t kLow, std::int64_t kHigh>
std::string CheckCount(const std::string& text) {
  return ParseCount(text, kLow, kHigh) ? std::string()
                                       : "'" + text + "' is not a whole number from " + std::to_string(kLow) +
                                             " to " + std::to_string(kHigh);
}

// Goes through ParseWholeNumber and not CheckCount, because the manual text of -n allows a decimal
// point and an exponent, as in 2.5e7, which the digits-only rule of ParseCount refuses. The bounds
// must stay those of the store in the row of -n.
std::string CheckIterations(const std::string& text) {
  return ParseWholeNumber(text, 1, kMaxIterations)
             ? std::string()
             : "'" + text + "' is not a whole number from 1 to " + std::to_string(kMaxIterations);
}

// The store of -o asks ImageFormatOf again and takes its answer untested, so a path refused here
// must not reach it.
std::string CheckOutput(const std::string& path) {
  return ImageFormatOf(path) ? std::string() : QuotedFileName(path) + " must end in " + ImageExtensionList();
}

// A plain decimal number (digits, a point, an exponent; no sign, no
// blanks) from `low` to below or up to `high`; nullopt otherwise.
std::optional<double> ParseDecimal(const std::string& text, double low, double high, bool highIncluded) {
  // from_chars would also take a leading minus and the words inf and nan, so the first character
  // has to be a digit or a point. The cast is needed because isdigit is not defined for the
  // negative values that bytes of 0x80 and up can have as a char.
  if (text.empty() || (!std::isdigit(static_cast<unsigned char>(text.front())) && text.front() != '.')) return std::nullopt;
  double value = 0;
  // from_chars takes the point as the decimal separator whatever the locale, which stod does not,
  // so 0.5 means the same on every machine.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used: 2.2x stops at the x and is refused. So is 1e999, which
  // from_chars reports as out of range, and a lone point, from which it can read no number.
  if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  // The limits are compared after the text is rounded to a double. Where `high` is 1 and left out,
  // a long text such as 0.99999999999999999999 rounds to 1 and is refused like 1 itself.
  if (value < low || value > high || (!highIncluded && value == high)) return std::nullopt;
  return value;
}

// The message of CheckGamma and the manual text of --gamma write these two numbers out, so a
// change here needs one there. A lower limit above 0 also keeps the exponent 1/G finite, at 100 or
// less.
constexpr double kMinGamma = 0.01, kMaxGamma = 100;

// Both limits are allowed, so 0.01 and 100 pass. The check and the store of --gamma both read the
// text here, so the one cannot accept what the other fails to read.
std::optional<double> ParseGamma(const std::string& text) { return ParseDecimal(text, kMinGamma, kMaxGamma, true); }
// 0 is allowed and 1 is not. By the rule in the manual text, full brightness is the (floor(P V) +
// 1)-th largest count of V visited pixels; with P = 1 that would be the (V + 1)-th, and there are
// only V.
std::optional<double> ParseClip(const std::string& text) { return ParseDecimal(text, 0, 1, false); }

std::string CheckGamma(const std::string& text) {
  return ParseGamma(text) ? std::string() : "'" + text + "' is not a number from 0.01 to 100";
}

std::string CheckClip(const std::string& text) {
  return ParseClip(text) ? std::string() : "'" + text + "' is not a number from 0 to below 1";
}

// #RRGGBB or #RGB (each digit twice: #fa0 is #ffaa00), hexadecimal digits
// in either case, or a CSS colour name in any case; nullopt otherwise.
std::optional<Colour> ParseColour(const std::string& text) {
  // Anything without a # is looked up as a name, so a code typed without it, such as ffaa00, is
  // not read as hexadecimal digits.
  if (!text.starts_with('#')) return CssColourNamed(text);
  // Length and digits are both settled here, so that stoi below can neither throw nor read less
  // than it is given. Left to itself it would skip a leading space and take a sign, reading "+f"
  // as 15.
  if ((text.size() != 7 && text.size() != 4) ||
      !std::all_of(text.begin() + 1, text.end(), [](unsigned char ch) { return std::isxdigit(ch) != 0; }))
    return std::nullopt;
  // The digits a channel has: (7 - 1) / 3 = 2 for #RRGGBB and (4 - 1) / 3 = 1 for #RGB. The one
  // lambda below then serves both forms.
  const std::size_t digits = (text.size() - 1) / 3;
  const auto channel = [&](std::size_t index) {
    // Skips the # and takes the group of that index. In #fa0 the groups are f, a and 0, read as
    // 15, 10 and 0; in #ffaa00 they are ff, aa and 00, read as 255, 170 and 0.
    const int value = std::stoi(text.substr(1 + index * digits, digits), nullptr, 16);
    // Times 17 writes a digit twice, as 17 d = 16 d + d: 15 becomes 255 and 10 becomes 170, so
    // #fa0 and #ffaa00 are one colour. The largest result is 255, so the cast loses nothing.
    return static_cast<std::uint8_t>(digits == 1 ? value * 17 : value);
  };
  return Colour::FromRgb(channel(0), channel(1), channel(2));
}

// A malformed code and an unknown name get the same message, which lists all three forms, since
// ParseColour returns nullopt for either.
std::string CheckColour(const std::string& text) {
  return ParseColour(text) ? std::string() : "'" + text + "' is not a colour #RRGGBB, #RGB or a CSS colour name";
}

// The way back from a colour to a text ParseColour reads. It works from the colour and not from
// what was typed, so #FA0 is shown as #ffaa00 and a CSS name as its six digits.
std::string ShowColour(Colour colour) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t channel : {colour.Red(), colour.Green(), colour.Blue()}) {
    // The high four bits go first, then the low four: 170 is 10 x 16 + 10 and gives aa. Both
    // indexes stay from 0 to 15, within the sixteen digits.
    text += kDigits[channel >> 4];
    text += kDigits[channel & 15];
  }
  return text;
}

// CheckValue compares these as texts, not as numbers. The store of --depth knows only "16" and
// takes whatever else it gets as 8, so a depth added here needs a branch there.
constexpr std::array<std::string_view, 2> kDepthNames = {"8", "16"};
// A row's choices is called as a function, as ToneNames and AspectNames are, so the array is
// wrapped in one. The span points into a constant that lives as long as the program.
std::span<const std::string_view> DepthNames() { return kDepthNames; }

// Why an option of the tones' brightness means nothing beside the legacy tone.
std::string LegacyHasOwnColours(const RenderOptions& options) {
  // subspan(1) leaves out the first tone name, which has to be the legacy one for the list to hold
  // just the tones that help. The tone is taken as it stands in the options, so it must be settled
  // before this is asked; asked earlier, it could find the legacy default where --palette without
  // --tone is to become eq-hist.
  return options.tone != Tone::Legacy ? std::string()
                                      : "the legacy tone has colours of its own; give --tone one of " +
                                            ListOf(ToneNames().subspan(1));
}

// The length test refuses a bare .npy, an ending with no name before it. Only lower case is taken,
// so counts.NPY is refused as well.
std::string CheckCountsFile(const std::string& path) {
  return path.size() > 4 && path.ends_with(".npy") ? std::string() : QuotedFileName(path) + " must end in .npy";
}

// The rule of the counts file with a longer ending: .json has five characters, so the whole text
// needs at least six.
std::string CheckStatsFile(const std::string& path) {
  return path.size() > 5 && path.ends_with(".json") ? std::string() : QuotedFileName(path) + " must end in .json";
}

// Empty also where --stats is not given, so this can be asked without looking first whether it
// was.
std::string StatsOfOneRender(const RenderOptions& options) {
  // A sweep shows itself by a parameter other than 0, a common scale by a pattern that is not
  // empty. Either one makes a picture for each frame, while the stats file holds one object about
  // one render.
  if (!options.statsPath.empty() && (options.sweep.parameter != 0 || !options.commonScaleStates.empty())) {
    return "it tells what one render found; give it without --sweep and --common-scale";
  }
  return {};
}

// The window is given once: as a view or as a crop of the orbit's bounds.
std::string WindowGivenTwice(const RenderOptions& options) {
  // A window is absent where its text is empty. The function stands in the rows of --view and of
  // --crop and treats the two alike, so the fault is the same whichever of them asks.
  return options.viewText.empty() || options.cropText.empty()
             ? std::string()
             : "the window is given twice, by --view and by --crop; give one of them";
}

// Refuses nothing but the empty name. Whether the file exists or holds a state is not looked at
// here, and beside --sweep the name has to pass as a pattern too, which SweepFault tests.
std::string CheckFileName(const std::string& path) {
  return path.empty() ? "'' is not a file name" : std::string();
}

// What passes here has to be readable by ParseSweep, whose result the store of --sweep takes
// untested.
std::string CheckSweep(const std::string& text) { return CheckSweepText(text); }

std::string CheckFrameRange(const std::string& text) {
  return ParseFrameRange(text) ? std::string() : "'" + text + "' is not a range I-J of frames with 1 <= I <= J";
}

// What colouring a sweep's states on one scale needs beside it.
std::string CommonScaleFault(const RenderOptions& options) {
  // --frame-range shows itself by a first frame other than 0, as a range that passed its check
  // starts at 1 or above. Both are refused because the frames coloured here are 1 to F and take
  // their parameters from their states.
  if (options.sweep.parameter != 0 || options.sweep.first != 0) {
    return "--common-scale colours every frame a sweep has left; give it without --sweep and --frame-range";
  }
  // 0 means that --frames was not given, since its check refuses a typed 0.
  if (options.sweep.frames == 0) return "give --frames F";
  // The first fault found is returned and the rest are not looked at, so a command line with
  // several of them is told one at a time, in the order of these tests.
  if (!options.statePath.empty() || !options.countsPath.empty()) {
    return "--common-scale writes only pictures; give it without --state and --counts";
  }
  // The same pattern for both would make each frame's picture take the name of the state it is
  // coloured from. This comes before the output's pattern is checked, so it is the message given
  // where both faults are present.
  if (options.commonScaleStates == options.output) {
    return QuotedFileName(options.output) + " is both the states' and the pictures' pattern";
  }
  // The states' pattern has been through CheckFramePattern in its own row. The row of -o tests
  // just the ending, because the output is a plain file name for a single render, so its pattern
  // is tested here.
  if (const std::string fault = CheckFramePattern(options.output); !fault.empty()) return fault;
  // Asked last, when the output is known to have passed as a pattern; its answer, empty or not, is
  // the answer of the whole function.
  return ManifestFault(options.output);
}

// What a sweep's options need beside them.
std::string SweepFault(const RenderOptions& options) {
  // --frames serves a sweep and a common scale alike, and its row asks this function. The common
  // scale has to go first: otherwise --common-scale with --frames would be told to give --sweep,
  // which may not stand beside it.
  if (!options.commonScaleStates.empty()) return CommonScaleFault(options);
  const SweepRequest& sweep = options.sweep;
  // Reached by --frames or --frame-range given alone: neither means anything without a parameter
  // to move or states to colour.
  if (sweep.parameter == 0) return "give --sweep PARAM=START:END";
  // A sweep cannot do without F, as frame i lies (i - 1) / (F - 1) of the way from START to END.
  if (sweep.frames == 0) return "give --frames F";
  if (sweep.last > sweep.frames) {
    return "frames " + std::to_string(sweep.first) + "-" + std::to_string(sweep.last) + " are not all within 1-" +
           std::to_string(sweep.frames);
  }
  if (!options.countsPath.empty()) return "--counts writes the counts of one render; give it without --sweep";
  // For a single render --state may be any name that is not empty, so it is tested as a pattern
  // only here, where each frame keeps a state of its own. The prefix tells this fault from the
  // same one in -o, which is returned bare.
  if (!options.statePath.empty()) {
    if (const std::string fault = CheckFramePattern(options.statePath); !fault.empty()) return "--state: " + fault;
  }
  // A plain name would send every frame to one file, so the output needs a place for the frame's
  // number here, though its own check asks for no more than the ending.
  if (const std::string fault = CheckFramePattern(options.output); !fault.empty()) return fault;
  return ManifestFault(options.output);
}

using Kind = RenderOption::Kind;
using Decides = RenderOption::Decides;
using Completion = RenderOption::Completion;

// A parameter of the map: kept as typed, for the options a PNG file keeps.
template <Extended RenderOptions::*kValue, std::string RenderOptions::*kText>
constexpr RenderOption Parameter(std::string_view names, std::string_view help, std::string_view manual) {
  // The members are template arguments, so the lambdas below need no capture and each row's store
  // and show are tied to the same parameter. -a, -b and -c then differ only in their members and
  // texts.
  return {.names = names,
          .valueName = "NUMBER",
          .help = help,
          .manual = manual,
          .check = CheckNumber,
          .store =
              [](RenderOptions& options, const std::string& text) {
                // The result is taken untested, which rests on CheckNumber having passed the text.
                // The separator is given by hand, so that a comma as decimal sign is never
                // expected here.
                options.*kValue = *ParseExtended(text, '.');
                // Kept beside the number so that show gives back what was typed: 1.40 stays 1.40,
                // where the number written out anew could read otherwise.
                options.*kText = text;
              },
          .show = [](const RenderOptions& options) { return options.*kText; },
          .showsDefault = true,
          .decides = Decides::Counts};
}

// One row an option, in the order the manual page prints them; the array's size follows from the
// rows. Members a row leaves out keep the defaults of RenderOption, so a row with neither a check
// nor choices accepts every text. A new row needs a check at least as strict as its store, since
// the stores take parse results untested. The manual texts are plain text: ManualOptions escapes
// them, so roff requests written into them would be printed as they stand.
const std::array kTable = {
    RenderOption{.kind = Kind::Help, .names = "-h,--help", .help = "Print this help message and exit",
                 .manual = "Prints the options, each with its value and default, on standard output and ends with "
                           "status 0, reading and writing no file; a value beside it that fails its check is "
                           "still a bad command line. The descriptions are wrapped to the width of the terminal, "
                           "or where standard output is none, to COLUMNS where it is set, else to 80 columns."},
    Parameter<&RenderOptions::a, &RenderOptions::aText>("-a", "parameter a",
        "Parameter a of the map. The text is read as the Gyrel window reads its numbers, with \".\" as the "
        "decimal separator: optional spaces, an optional sign, digits with at most one \".\" among them, an "
        "optional exponent (E or e, an optional sign, digits) and optional spaces, rounded to the nearest "
        "extended value (ties to even) and then stored as a six-byte real, the same on every machine. A number "
        "beyond the six-byte reals (about 1.7e38 in size at most) is a bad command line (status 2). A PNG file "
        "and a state file keep the text as typed."),
    Parameter<&RenderOptions::b, &RenderOptions::bText>("-b", "parameter b",
        "Parameter b of the map, read and kept as -a reads and keeps a."),
    Parameter<&RenderOptions::c, &RenderOptions::cText>("-c", "parameter c",
        "Parameter c of the map, read and kept as -a reads and keeps a."),
    RenderOption{.names = "-n,--iterations",
                 .valueName = "N",
                 .help = "iterations of each pass",
                 .manual = "The iterations N of each pass: the first pass follows the orbit of (0, 0) for N steps "
                           "to find how far it reaches, the second follows it again and counts the N points it "
                           "visits. A whole number from 1 to 1000000000000000000 (10^18), written as digits, with "
                           "a decimal point or an exponent where wanted (1e6, 2.5e7 and 1000000.0 are whole "
                           "numbers) but no sign and no spaces. It is read exactly as the decimal it is, so that "
                           "1.0000000000000001e18 is above 10^18, and a value with a fraction (2.5) is a bad "
                           "command line. A PNG file and a state keep it as plain digits. Memory does not grow "
                           "with N.",
                 .check = CheckIterations,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.iterations = *ParseWholeNumber(text, 1, kMaxIterations); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.iterations); },
                 .showsDefault = true,
                 .decides = Decides::Counts},
    RenderOption{.names = "--size",
                 .valueName = "WIDTHxHEIGHT",
                 .help = "picture size in pixels",
                 .manual = "The picture's width and height in pixels, WIDTHxHEIGHT (an x or an X between them), "
                           "each side from 1 to 65535 and at most 2^28 (268435456) pixels in all. Supersampled, "
                           "the size the orbit is counted at (K times each side) must keep within the same "
                           "limits.",
                 .check = CheckSize,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       // The dereference rests on CheckSize, which refuses every text ParseSize
                       // cannot read. 800x600 gives a width of 800 and a height of 600.
                       const Size size = *ParseSize(text);
                       options.width = size.width;
                       options.height = size.height;
                     },
                 .show =
                     [](const RenderOptions& options) {
                       // Made from the numbers with a small x, so 800X600 and 00800x600 are both
                       // shown as 800x600, which ParseSize reads again.
                       return std::to_string(options.width) + "x" + std::to_string(options.height);
                     },
                 .inapplicable = CountedSizeFault,
                 .showsDefault = true,
                 .decides = Decides::Counts},
    RenderOption{.names = "--supersample",
                 .valueName = "K",
                 .help = "count K x K points a pixel and sum them down, before the tone (1: one a pixel)",
                 .manual = "Counts the orbit at K x K points a pixel, K from 1 to 8: the plot runs at (K WIDTH) x "
                           "(K HEIGHT), with the scales of that size, and each pixel's count is then the sum of "
                           "its K x K block, before the tone. Counts are linear light, so the box filter works in "
                           "linear light, and the sum (rather than the mean) keeps every count an exact integer. "
                           "The tones that normalise take the sums as they take any counts; the legacy tone is a "
                           "function of the count alone, so there a pixel reaches white with K^2 times fewer "
                           "visits a point. 1 gives the picture without the option, byte for byte. The counted "
                           "size must be one a picture may have (see --size), else the command line is bad; "
                           "memory grows with K^2. --counts writes the summed counts, the picture's; --state "
                           "keeps the fine counts, so --from a state colours them again, and another "
                           "--supersample than the state's plots again from its checkpoints.",
                 .check = CheckCount<1, kMaxSupersample>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.supersample = *ParseCount(text, 1, kMaxSupersample); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.supersample); },
                 .inapplicable = CountedSizeFault,
                 .atDefault = [](const RenderOptions& options) { return options.supersample == 1; },
                 .showsDefault = true,
                 .decides = Decides::Counts},
    RenderOption{.names = "--view",
                 .valueName = "XMIN,XMAX,YMIN,YMAX",
                 .help = "the window of the plane to show (points outside are not counted); without it, the "
                         "orbit's own bounds",
                 .manual = "Shows that window of the plane instead of the orbit's own bounds; the points outside "
                           "it are not counted. Its four numbers are read as -a reads its number and stored as "
                           "six-byte reals, and the scales are worked out in the engine's arithmetic as for the "
                           "orbit's bounds (the x scale W / (XMAX - XMIN) stored in six bytes; a point goes to "
                           "the column (x - XMIN) times that scale, rounded), so a view gives the same bytes on "
                           "every machine. XMIN must be below XMAX and YMIN below YMAX once rounded, and a number "
                           "too large for six bytes is a bad command line. A view equal to the orbit's bounds "
                           "gives the picture without one. The first visit goes to the centre pixel (W div 2, H "
                           "div 2), as without a view, even where the view leaves the orbit's start out. From a "
                           "finished state (--from) a view plots again from the checkpoints on every core, "
                           "without the first pass; without a state the first pass still runs, for the "
                           "checkpoints, its bounds unused. A view kept by a PNG or a state cannot be taken away "
                           "beside --from, but a --crop given replaces it (--crop 0,1,0,1: the orbit's whole "
                           "bounds). Not beside --crop. Write --view=-1,1,-1,1 or --view -1,1,-1,1.",
                 .check = CheckView,
                 .store = [](RenderOptions& options, const std::string& text) { options.viewText = text; },
                 .show = [](const RenderOptions& options) { return options.viewText; },
                 .inapplicable = WindowGivenTwice,
                 .atDefault = [](const RenderOptions& options) { return options.viewText.empty(); },
                 .decides = Decides::Counts},
    RenderOption{.names = "--crop",
                 .valueName = "X0,X1,Y0,Y1",
                 .help = "the window to show as shares (0 to 1) of the orbit's own bounds: 0.25,0.75,0.25,0.75 is "
                         "the middle half",
                 .manual = "Shows a window cut from the orbit's own bounds, given as shares of them from 0 to 1, so "
                           "that the middle half is --crop 0.25,0.75,0.25,0.75 whatever the orbit's coordinates. "
                           "With xmin, xmax, ymin and ymax the bounds the first pass finds, the window's x runs "
                           "from xmin + X0 (xmax - xmin) to xmin + X1 (xmax - xmin) and its y alike, each end "
                           "worked out in the engine's arithmetic and stored as a six-byte real; from there on it "
                           "is a view (see --view): the points outside it are not counted, --aspect keep widens "
                           "it about its centre, and the same window given as --view gives the same bytes. The "
                           "four numbers are read as -a reads its number and stored as six-byte reals; 0 <= X0 < "
                           "X1 <= 1 and 0 <= Y0 < Y1 <= 1 once rounded, else the command line is bad. --crop "
                           "0,1,0,1 gives the picture without a window, byte for byte, wherever xmax - xmin and "
                           "ymax - ymin are exact in extended arithmetic (each pair of bounds within a factor of "
                           "2^23 of each other in size, or one of them 0: nearly every orbit); only a point too "
                           "far from the picture for 32 bits then differs, which lands outside instead of failing "
                           "the render. --stats tells the window worked out. A PNG and a state keep the shares, "
                           "not the window, so more iterations cut the same shares of the bounds they find; from "
                           "a finished state (--from) another crop plots again from the checkpoints on every "
                           "core, without the first pass. Not beside --view; beside --from, a crop given "
                           "replaces the file's view, and a view given the file's crop.",
                 .check = CheckCrop,
                 .store = [](RenderOptions& options, const std::string& text) { options.cropText = text; },
                 .show = [](const RenderOptions& options) { return options.cropText; },
                 .inapplicable = WindowGivenTwice,
                 .atDefault = [](const RenderOptions& options) { return options.cropText.empty(); },
                 .decides = Decides::Counts},
    RenderOption{.names = "--aspect",
                 .help = "fill: x and y scaled apart to fill the picture; keep: one scale, the window centred",
                 .manual = "fill, the default, scales x and y apart so that the window of the plane (the view, or "
                           "the orbit's bounds) fills the picture, as the Gyrel window does. keep scales them "
                           "alike: the scale is the smaller of the two stored scales W / (XMAX - XMIN) and H / "
                           "(YMAX - YMIN), and the other axis's range is widened about its centre, its minimum "
                           "(min + max) / 2 - side / (2 s) stored in six bytes, so that the window sits centred "
                           "and undistorted. A state's counts are taken as they are only for the same view and "
                           "aspect.",
                 .choices = AspectNames,
                 .choiceOf = "an aspect",
                 .store = [](RenderOptions& options, const std::string& text) { options.aspect = *AspectNamed(text); },
                 .show = [](const RenderOptions& options) { return std::string(NameOf(options.aspect)); },
                 .atDefault = [](const RenderOptions& options) { return options.aspect == Aspect::Fill; },
                 .showsDefault = true,
                 .decides = Decides::Counts,
                 .completion = Completion::Choices},
    // No default shown: the cores of the machine that makes the manual page
    // are not the user's.
    RenderOption{.names = "--threads",
                 .valueName = "N",
                 .help = "threads of every stage, the main one among them (default: the usable cores; 1: all on one)",
                 .manual = "The threads N that gyrel-render runs at once, its main one among them, from 1 to 1024; "
                           "by default one for each processor the process may run on (its affinity mask, as "
                           "taskset or a batch system sets it), at most 1024. N holds for every stage: the plot, "
                           "the state read and written, the colouring and the picture's compression. The first "
                           "pass follows the orbit on one thread whatever N, since each point needs the one "
                           "before; --threads 1 runs everything on one thread. With --sweep or --common-scale, "
                           "up to N frames are made side by side, each on N divided by their number. Every N "
                           "writes the same bytes and fails the same way.",
                 .check = CheckCount<1, kMaxThreads>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.threads = *ParseCount(text, 1, kMaxThreads); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.threads); }},
    RenderOption{.names = "-o,--output",
                 .valueName = "FILE",
                 .help = "picture file, .bmp or .png",
                 .manual = "The picture file, required: a name ending in .bmp for a 24-bit BMP, or in .png for an "
                           "8-bit RGB PNG (16-bit with --depth 16) that keeps the options of the picture in its "
                           "text (see PICTURE OPTIONS); the ending in either case. The file is saved as described "
                           "under SAVING FILES: an existing one is replaced only by a whole new picture. With "
                           "--sweep or --common-scale it is a pattern of the frames' names (see SWEEPS).",
                 .check = CheckOutput,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       // Name and format are set together so that they cannot disagree. The row of
                       // --depth later asks DepthFault about the stored format and does not look
                       // at the name again.
                       options.output = text;
                       options.format = *ImageFormatOf(text);
                     },
                 .show = [](const RenderOptions& options) { return options.output; },
                 .required = true,
                 .decides = Decides::Files,
                 .completion = Completion::Files},
    RenderOption{.names = "--counts",
                 .valueName = "FILE",
                 .help = "also write the visit counts as a NumPy array, .npy",
                 .manual = "Also writes the visit counts of the picture (summed down where supersampled) to FILE, "
                           "whose name must end in .npy: a NumPy array, height x width, rows from the top, of "
                           "unsigned 64-bit little-endian integers (dtype <u8), every count exact. It is saved, "
                           "as the picture is, before the picture. Not beside --sweep or --common-scale.",
                 .check = CheckCountsFile,
                 .store = [](RenderOptions& options, const std::string& text) { options.countsPath = text; },
                 .show = [](const RenderOptions& options) { return options.countsPath; },
                 .decides = Decides::Files,
                 .completion = Completion::Files},
    RenderOption{.names = "--state",
                 .valueName = "FILE",
                 .help = "keep what the render needs to go on in FILE (with --sweep a pattern, a state a frame); a state of "
                         "this render there is taken up",
                 .manual = "Keeps in FILE what the render needs to go on: how far its first pass has come, "
                           "checkpoints of the orbit and, once the plot is done, the counts at the counted size. "
                           "Where FILE exists the render takes it up: it must be a state of the same a, b and c "
                           "with at most -n steps done, and the render goes on from it to the bytes an unbroken "
                           "render gives. Anything else there (a file that is no state, a damaged one, one of "
                           "another version or of other parameters) is a bad command line, and the file is left "
                           "as it is: give another name, or take it up with --from. FILE may not be the file of "
                           "-o or --counts. With --sweep it is a pattern, one state a frame (see SWEEPS). See "
                           "STATE FILES for what a signal leaves in it.",
                 .check = CheckFileName,
                 .store = [](RenderOptions& options, const std::string& text) { options.statePath = text; },
                 .show = [](const RenderOptions& options) { return options.statePath; },
                 .decides = Decides::Files,
                 .completion = Completion::Files},
    RenderOption{.names = "--stats",
                 .valueName = "FILE",
                 .help = "also write what the render found as JSON, .json: the orbit's bounds, the window, where "
                         "the visits fell",
                 .manual = "Also writes what the render found to FILE, whose name must end in .json: one JSON "
                           "object (see STATS FILES) with the orbit's bounds from the first pass, the window "
                           "counted and its scales, the steps done, the pixels visited, the largest count, and "
                           "how many visits fell outside the picture and why. A render that fails (status 1) "
                           "writes it too, with the one-line message as \"failure\" beside what it had found "
                           "by then, and writes no other file; a bad command line (status 2) and a signal write "
                           "none. It is saved as the picture is, before the picture. On a terminal a line at the "
                           "end of every render says the same in short, with or without this option. Not beside "
                           "--sweep or --common-scale.",
                 .check = CheckStatsFile,
                 .store = [](RenderOptions& options, const std::string& text) { options.statsPath = text; },
                 .show = [](const RenderOptions& options) { return options.statsPath; },
                 .inapplicable = StatsOfOneRender,
                 .decides = Decides::Files,
                 .completion = Completion::Files},
    RenderOption{.names = "--tone",
                 .help = "visits to brightness (legacy: the window's colours); without it, eq-hist where --palette, --gamma, "
                         "--clip or --depth 16 is given",
                 .manual = "How a pixel's visits k become its brightness, with K the visits of the most visited "
                           "pixel (both counted exactly, however large): legacy, the default, gives the Gyrel "
                           "window's colours instead of a brightness: every visit adds 1000 to the pixel's colour "
                           "value, so the colours band from red into green, a large picture stays mostly dark and "
                           "a long render wraps into colour noise. linear gives k / K; sqrt the square root of k "
                           "/ K; log gives log(1 + k) / log(1 + K); eq-hist the share of the visited pixels that "
                           "are visited k times or less. Pixels never visited have the --background colour, every "
                           "visited pixel shows, and more visits never give a darker grey. Without --tone the tone "
                           "is legacy, unless --palette, --gamma, --clip or --depth 16 is given, which shape a "
                           "brightness the legacy tone has none of: then it is eq-hist, and a PNG file says "
                           "--tone eq-hist. A tone that --from's file keeps wins over that choice, as each "
                           "frame's state's tone does beside --common-scale: beside a legacy one they are still a "
                           "bad command line.",
                 .choices = ToneNames,
                 .choiceOf = "a tone",
                 .store = [](RenderOptions& options, const std::string& text) { options.tone = *ToneNamed(text); },
                 .show = [](const RenderOptions& options) { return std::string(NameOf(options.tone)); },
                 .showsDefault = true,
                 .decides = Decides::Colours,
                 .completion = Completion::Choices},
    RenderOption{.names = "--palette",
                 .help = "brightness to colour, for every tone but legacy (alone, with --tone eq-hist)",
                 .manual = "Colours the brightness t (0 to 1) of every tone but legacy: grey, the default, runs "
                           "from black to white; magma, a table of 256 colours, from black through purple and "
                           "orange to pale yellow, and viridis, another, from blue-violet through teal to yellow, "
                           "both even in perceived lightness. Given without --tone, it makes the tone eq-hist (see "
                           "--tone); beside --tone legacy, or a legacy tone that --from's file keeps, it is a bad "
                           "command line.",
                 .choices = PaletteNames,
                 .choiceOf = "a palette",
                 .store =
                     [](RenderOptions& options, const std::string& text) { options.palette = *PaletteNamed(text); },
                 .show = [](const RenderOptions& options) { return std::string(NameOf(options.palette)); },
                 .inapplicable = LegacyHasOwnColours,
                 .showsDefault = true,
                 .decides = Decides::Colours,
                 .completion = Completion::Choices},
    RenderOption{.names = "--depth",
                 .help = "bits a channel; 16: a 16-bit PNG, for every tone but legacy",
                 .manual = "The bits of a channel. 16 writes a 16-bit PNG: grey for --palette grey (RGB where the "
                           "background is not a grey), RGB for magma and viridis. The brightness t is rounded to "
                           "1 + 65534 t levels (0 is the background) instead of 1 + 254 t: each depth rounds the "
                           "same t, so an 8-bit picture is not the top bytes of a 16-bit one. The 256 colours of "
                           "magma and viridis fall on every 257th level (each channel times 257), and the colours "
                           "between run straight from one to the next. --depth 16 given without --tone makes the "
                           "tone eq-hist (see --tone); with a .bmp output (a BMP file is 24-bit) or beside --tone "
                           "legacy or --from's legacy tone (the window's 8-bit colours, not a brightness) it is a "
                           "bad command line.",
                 .choices = DepthNames,
                 .choiceOf = "a depth",
                 .store = [](RenderOptions& options, const std::string& text) { options.depth = text == "16" ? 16 : 8; },
                 .show = [](const RenderOptions& options) { return std::to_string(options.depth); },
                 .inapplicable =
                     [](const RenderOptions& options) {
                       // 8 bits suit every tone, the legacy one too, so nothing more is asked.
                       // Without this return the default depth would be refused beside the legacy
                       // tone.
                       if (options.depth == 8) return std::string();
                       // The format is tested before the tone. With a .bmp output another tone
                       // would not help, so advice to change it would only lead to this fault
                       // next.
                       if (std::string fault = DepthFault(options.format, options.depth); !fault.empty()) return fault;
                       if (options.tone == Tone::Legacy) {
                         // Built as in LegacyHasOwnColours and bound by the same rule, that the
                         // legacy tone is the first name.
                         return "the legacy tone is the window's 8-bit colours; give --tone one of " +
                                ListOf(ToneNames().subspan(1));
                       }
                       // Written out because the lambda deduces its return type, and every return
                       // has to give the same one; a bare {} would leave nothing to deduce it
                       // from.
                       return std::string();
                     },
                 .atDefault = [](const RenderOptions& options) { return options.depth == 8; },
                 .showsDefault = true,
                 .decides = Decides::Colours,
                 .completion = Completion::Choices},
    RenderOption{.names = "--gamma",
                 .valueName = "G",
                 .help = "brightness to the power 1/G: above 1 brightens the dark parts",
                 .manual = "The brightness t of a visited pixel (0 to 1, as the tone gives it) becomes t^(1/G), G "
                           "a plain decimal from 0.01 to 100: above 1 brightens the dark parts, below 1 darkens "
                           "them; --tone linear --gamma 2 follows the sqrt curve. It shapes a brightness, which "
                           "the legacy tone has none of: given without --tone, it makes the tone eq-hist (see "
                           "--tone), and beside --tone legacy or --from's legacy tone it is a bad command line.",
                 .check = CheckGamma,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       // The number is what shapes the brightness. The row's atDefault compares it
                       // and not the text, so 1, 1.0 and 1e0 all count as the default.
                       options.shape.gamma = *ParseGamma(text);
                       // Has to change together with the number: show reads the text and atDefault
                       // the number, so setting one alone would make them speak of different
                       // gammas.
                       options.gammaText = text;
                     },
                 .show = [](const RenderOptions& options) { return options.gammaText; },
                 .inapplicable = LegacyHasOwnColours,
                 .atDefault = [](const RenderOptions& options) { return options.shape.gamma == 1; },
                 .showsDefault = true,
                 .decides = Decides::Colours},
    RenderOption{.names = "--clip",
                 .valueName = "P",
                 .help = "share of visited pixels, the most visited, at full brightness",
                 .manual = "The share P of the visited pixels, from the most visited, that are at full "
                           "brightness, so that a few hot pixels no longer leave a linear or sqrt picture dark; P "
                           "a plain decimal from 0 up to, not including, 1. Of V visited pixels, K, the count "
                           "that is full brightness, is the (floor(P V) + 1)-th largest count (the largest where "
                           "P is 0); every count is taken as at most K, and the tone's curve then runs from 0 to "
                           "K. Pixels that share K's count are all full, so a little more than P may be. For "
                           "eq-hist the shares are those among the pixels visited at most K times. Given without "
                           "--tone, it makes the tone eq-hist (see --tone); beside --tone legacy or --from's "
                           "legacy tone it is a bad command line.",
                 .check = CheckClip,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       // ParseClip lets through nothing but 0 to below 1. As with gamma, atDefault
                       // looks at the number, so 0 and 0.0 are both the default.
                       options.shape.clip = *ParseClip(text);
                       // For show, which gives the share back as typed, so 0.010 is not shortened
                       // to 0.01.
                       options.clipText = text;
                     },
                 .show = [](const RenderOptions& options) { return options.clipText; },
                 .inapplicable = LegacyHasOwnColours,
                 .atDefault = [](const RenderOptions& options) { return options.shape.clip == 0; },
                 .showsDefault = true,
                 .decides = Decides::Colours},
    RenderOption{.names = "--background",
                 .valueName = "COLOUR",
                 .help = "colour of the pixels never visited: #RRGGBB, #RGB or a CSS name such as white",
                 .manual = "The colour of the pixels the orbit never visits, in every tone, the legacy one too "
                           "(whose unvisited pixels are otherwise black): #RRGGBB, six hexadecimal digits in "
                           "either case; #RGB, three, each standing for itself twice (#fa0 is #ffaa00); or one of "
                           "the 148 named colours of CSS (CSS Color Module Level 4), such as white, navy or "
                           "rebeccapurple, in any case. A PNG file keeps it as #rrggbb. Quote a # in the shell, "
                           "where it starts a comment: --background '#fff'.",
                 .check = CheckColour,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.background = *ParseColour(text); },
                 .show = [](const RenderOptions& options) { return ShowColour(options.background); },
                 .atDefault = [](const RenderOptions& options) { return options.background == Black; },
                 .showsDefault = true,
                 .decides = Decides::Colours},
    RenderOption{.names = "--sweep",
                 .valueName = "SWEEP",
                 .help = "PARAM=START:END: frames with parameter a, b or c moving evenly from START to END; -o is "
                         "then a pattern such as frame-%05d.png",
                 .manual = "Renders the frames 1 to F of --frames F with the parameter PARAM (a, b or c) moving "
                           "evenly from START to END, which are read as -a reads its number (and refused, as it "
                           "is, beyond the six-byte reals): frame i has START + "
                           "(END - START) (i - 1) / (F - 1), computed in the engine's arithmetic and stored as a "
                           "six-byte real (with one frame, START). -o is then a pattern of file names with one %d "
                           "or %0Nd for the frame's number and no other %, and --state, where given, a pattern of "
                           "the frames' states. See SWEEPS. Not beside --counts or --common-scale.",
                 .check = CheckSweep,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       // The members are copied one by one because --frames and --frame-range
                       // store into the same request. Assigning the whole of it would overwrite
                       // their numbers where they were stored first, and the result would depend
                       // on the order of the options.
                       const SweepRequest sweep = *ParseSweep(text);
                       // From here on a parameter other than 0 marks the sweep as given;
                       // SweepFault, CommonScaleFault and StatsOfOneRender all go by it.
                       options.sweep.parameter = sweep.parameter;
                       options.sweep.start = sweep.start;
                       options.sweep.end = sweep.end;
                       // Kept for show, which returns this text rather than putting START and END
                       // together again.
                       options.sweep.text = sweep.text;
                     },
                 .show = [](const RenderOptions& options) { return options.sweep.text; },
                 .inapplicable = SweepFault},
    RenderOption{.names = "--frames",
                 .valueName = "F",
                 .help = "frames of the sweep",
                 .manual = "The number F of frames of --sweep or --common-scale, from 1 to 1000000.",
                 .check = CheckCount<1, kMaxFrames>,
                 .store = [](RenderOptions& options,
                             const std::string& text) { options.sweep.frames = static_cast<int>(*ParseCount(text, 1, kMaxFrames)); },
                 .show = [](const RenderOptions& options) { return std::to_string(options.sweep.frames); },
                 .inapplicable = SweepFault},
    RenderOption{.names = "--frame-range",
                 .valueName = "I-J",
                 .help = "render only frames I to J of the sweep, each as the whole sweep renders it",
                 .manual = "Renders only the frames I to J of the sweep (1 <= I <= J <= F), each with the bytes "
                           "the whole sweep gives it, so that a sweep can be cut into shards for several "
                           "machines. The manifest of a shard names its range (see SWEEPS).",
                 .check = CheckFrameRange,
                 .store =
                     [](RenderOptions& options, const std::string& text) {
                       // Rests on CheckFrameRange having passed the text. 3-7 gives 3 and 7, both
                       // counted from 1, so a first frame of 0 goes on meaning that no range was
                       // given.
                       const std::pair<int, int> range = *ParseFrameRange(text);
                       options.sweep.first = range.first;
                       options.sweep.last = range.second;
                     },
                 .show =
                     [](const RenderOptions& options) {
                       // Puts the range back in the form that --frame-range takes: a first frame
                       // of 3 and a last of 7 give 3-7.
                       return std::to_string(options.sweep.first) + "-" + std::to_string(options.sweep.last);
                     },
                 .inapplicable = SweepFault},
    RenderOption{.names = "--common-scale",
                 .valueName = "STATES",
                 .help = "colour the states of a sweep's --frames F, named by the pattern STATES (frame-%05d.state), "
                         "on one scale into -o's pattern, without rendering; the options given here win",
                 .manual = "Colours the finished states 1 to F (--frames F) that the pattern STATES names, as a "
                           "sweep's --state leaves them, on one tone scale into -o's pattern, without rendering, "
                           "so that the frames of an animation do not flicker. Each frame's options are its "
                           "state's, with the colours given beside it winning (--tone, --palette, --depth, "
                           "--gamma, --clip, --background); --palette, --depth, --gamma and --clip are checked "
                           "against each frame's tone, its state's where --tone is not given. See COMMON SCALE.",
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
                 .manual = "Takes the options that a PNG file of gyrel-render keeps (see PICTURE OPTIONS) or that "
                           "a state file keeps, told apart by their first bytes; from a state also what the "
                           "render has done, so that only what it has not done yet is computed (see STATE FILES). "
                           "Options given beside it win over the file's; an option of the file that the command "
                           "line takes the meaning from is left out: the palette, depth, gamma and clip beside "
                           "--tone legacy, the depth beside a .bmp output. Given more than once, each file is "
                           "read and the last one's options are taken. The file is read only once the command "
                           "line itself is sound, so --help, --version and the command line's own faults never "
                           "open it. Not beside --common-scale.",
                 .completion = Completion::Files},
    RenderOption{.kind = Kind::Version, .names = "--version", .help = "Display program version information and exit",
                 .manual = "Prints the name and version, the copyright and the licence on standard output and "
                           "ends with status 0."},
};

}  // namespace

// Views the constant table without copying it. The table lives as long as the program, so the span
// may be kept.
std::span<const RenderOption> RenderOptionTable() { return kTable; }

// Cuts the names at the commas and keeps their order, on which MainName depends. The views point
// into the text that option.names refers to, so no name is copied.
std::vector<std::string_view> NamesOf(const RenderOption& option) {
  std::vector<std::string_view> names;
  // With "-h,--help" the first round pushes -h and leaves --help; the second finds no comma,
  // pushes --help and leaves nothing, which ends the loop. A row without names gives an empty
  // list.
  for (std::string_view rest = option.names; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    // Without a comma the length is npos, and substr then takes all that is left.
    names.push_back(rest.substr(0, comma));
    // The npos case is split off because npos + 1 wraps to 0: substr(0) would give the same rest
    // again and the loop would not end.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return names;
}

// Relies on the rows writing the long name last, so "-o,--output" gives --output, while -a has one
// name and gives that. Each row must have a name, since back() of an empty list is undefined.
std::string_view MainName(const RenderOption& option) { return NamesOf(option).back(); }

// Choices, where a row has them, take the place of valueName: --depth gives {8,16}. For a row with
// neither, such as --help, the result is empty, and ManualOptions then prints no value after the
// names.
std::string ValueNameOf(const RenderOption& option) {
  if (!option.choices) return std::string(option.valueName);
  std::string choices = "{";
  // A length of 1 means that only the opening brace is there, so the first name gets no comma
  // before it: "{" becomes "{8" and then "{8,16".
  for (std::string_view name : option.choices()) choices.append(choices.size() == 1 ? "" : ",").append(name);
  return choices + "}";
}

// A row's own check decides alone; without one the text must be among the choices; with neither,
// everything passes, as for --from, whose file is not looked at here. An empty string means the
// text is good, and only then may it go to the row's store.
std::string CheckValue(const RenderOption& option, const std::string& text) {
  if (option.check) return option.check(text);
  if (!option.choices) return {};
  const std::span<const std::string_view> names = option.choices();
  // The names must match letter for letter: for --depth, 016 is refused though its number is 16,
  // and so is a name in other capitals than the list has.
  if (std::find(names.begin(), names.end(), text) != names.end()) return {};
  // For --depth 12 this reads "'12' is not a depth: 8 or 16", with choiceOf giving the words "a
  // depth".
  return "'" + text + "' is not " + std::string(option.choiceOf) + ": " + ListOf(names);
}

// Joins names as a sentence does: two give "8 or 16", three are parted by a comma and then an
// "or", one stands alone and none gives an empty string.
std::string ListOf(std::span<const std::string_view> names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name is tested before the last, so a single name, which is both, gets nothing
    // before it. With three names, i = 1 puts a comma and i = 2, where i + 1 is 3, puts the "or".
    list.append(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ").append(names[i]);
  }
  return list;
}

}  // namespace gyrel

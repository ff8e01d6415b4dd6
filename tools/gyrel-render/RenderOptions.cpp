#include "RenderOptions.h"

#include <CLI/CLI.hpp>
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <charconv>
#include <memory>
#include <ostream>
#include <span>

#include "BoundedFileReader.h"
#include "NumberText.h"
#include "PictureOptions.h"
#include "PngTextReader.h"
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

std::string CheckIterations(const std::string& text) {
  return ParseCount(text, 1, kMaxIterations) ? std::string()
                                               : "'" + text + "' is not a whole number from 1 to " +
                                                     std::to_string(kMaxIterations);
}

std::string CheckThreads(const std::string& text) {
  return ParseCount(text, 1, kMaxThreads) ? std::string()
                                          : "'" + text + "' is not a whole number from 1 to " +
                                                std::to_string(kMaxThreads);
}

std::string CheckOutput(const std::string& path) {
  return ImageFormatOf(path) ? std::string() : QuotedFileName(path) + " must end in .bmp or .png";
}

// "a, b or c".
std::string ListOf(std::span<const std::string_view> names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list.append(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ").append(names[i]);
  }
  return list;
}

// "{a,b,c}": the names an option takes, as its value in the help.
std::string ChoicesOf(std::span<const std::string_view> names) {
  std::string choices = "{";
  for (std::size_t i = 0; i < names.size(); ++i) choices.append(i == 0 ? "" : ",").append(names[i]);
  return choices + "}";
}

// A name out of `names`: "'x' is not a tone: legacy, linear, ..." otherwise.
std::function<std::string(const std::string&)> CheckName(std::span<const std::string_view> names, const char* what) {
  return [names, what](const std::string& text) {
    if (std::find(names.begin(), names.end(), text) != names.end()) return std::string();
    return "'" + text + "' is not " + what + ": " + ListOf(names);
  };
}

// Reads --from's picture for CLI11 as if it were a configuration file: its
// options fill in what the command line leaves out. The file is read as
// soon as --from is parsed, by its own bounded reader, before CLI11 would
// open it as a stream: a FIFO would block that opening, a device would
// never end.
class PictureOptionsReader final : public CLI::Config {
 public:
  PictureOptionsReader(const CLI::Option* from, const CLI::Option* tone) : from_(from), tone_(tone) {}

  // Throws CLI::FileError, saying why, where the file cannot be read; the
  // texts or the fault of a file that can wait for from_config.
  void Read(const std::string& path) {
    texts_.clear();
    fault_.clear();
    if (path.empty()) return;
    try {
      texts_ = ReadPngTexts(BoundedFileReader(path));
    } catch (const FileReadError& failure) {
      throw CLI::FileError(failure.what());
    } catch (const PngReadError& failure) {
      fault_ = failure.what();
    }
  }

  std::string to_config(const CLI::App*, bool, bool, std::string) const override { return {}; }

  // The stream CLI11 opens is left alone: Read has read the file.
  std::vector<CLI::ConfigItem> from_config(std::istream&) const override {
    const std::string path = from_->results().empty() ? std::string() : from_->results().front();
    const std::string prefix = "--from: " + QuotedFileName(path);
    if (!fault_.empty()) throw CLI::ConfigError(prefix + ": " + fault_);
    const auto stored = std::find_if(texts_.begin(), texts_.end(),
                                     [](const PngText& text) { return text.keyword == kPictureOptionsKeyword; });
    if (stored == texts_.end()) throw CLI::ConfigError(prefix + " holds no options of gyrel-render");
    std::vector<std::pair<std::string, std::string>> pairs;
    try {
      pairs = SplitPictureOptions(stored->text);
    } catch (const std::invalid_argument& failure) {
      throw CLI::ConfigError(prefix + ": its options cannot be read: " + failure.what());
    }
    // The palette belongs to the picture's tone: --tone legacy given
    // beside it, which has colours of its own, leaves it out.
    const bool legacyGiven = !tone_->results().empty() && tone_->results().back() == NameOf(Tone::Legacy);
    std::vector<CLI::ConfigItem> items;
    for (auto& [name, value] : pairs) {
      if (name == "palette" && legacyGiven) continue;
      CLI::ConfigItem item;
      item.name = name;
      item.inputs = {value};
      items.push_back(std::move(item));
    }
    return items;
  }

 private:
  const CLI::Option* from_;
  const CLI::Option* tone_;
  std::vector<PngText> texts_;
  std::string fault_;
};

}  // namespace

int UsableCores() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::clamp(CPU_COUNT(&cores), 1, kMaxThreads);
}

ParsedCommandLine ParseRenderOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app("Draws the attractor of the hopalong map x' = y - sign(x) sqrt(|b x - c|), y' = a - x\n"
               "as a density picture, exactly as the Gyrel window draws it.",
               "gyrel-render");
  app.get_formatter()->column_width(32);
  std::string a = "1.5", b = "1.5", c = "1.5", size = "640x480", iterations = "50000";
  std::string threads = std::to_string(UsableCores());
  RenderOptions options;
  // Every value is read as text and checked by the program's own rules, so
  // the help names what each one is instead of CLI11's "TEXT".
  app.add_option("-a", a, "parameter a")->capture_default_str()->check(CheckNumber)->type_name("NUMBER");
  app.add_option("-b", b, "parameter b")->capture_default_str()->check(CheckNumber)->type_name("NUMBER");
  app.add_option("-c", c, "parameter c")->capture_default_str()->check(CheckNumber)->type_name("NUMBER");
  app.add_option("-n,--iterations", iterations, "iterations of each pass")
      ->capture_default_str()
      ->check(CheckIterations)
      ->type_name("N");
  app.add_option("--size", size, "picture size in pixels")
      ->capture_default_str()
      ->check(CheckSize)
      ->type_name("WIDTHxHEIGHT");
  // No default shown: the manual page is made from this help, and the cores
  // of the machine that builds it are not the user's.
  app.add_option("--threads", threads, "threads of the second pass (default: the usable cores; 1: all on one)")
      ->check(CheckThreads)
      ->type_name("N");
  app.add_option("-o,--output", options.output, "picture file, .bmp or .png")
      ->required()
      ->check(CheckOutput)
      ->type_name("FILE");
  std::string tone(NameOf(options.tone)), palette(NameOf(options.palette));
  CLI::Option* toneOption = app.add_option("--tone", tone, "visits to brightness (legacy: the window's colours)")
                                ->capture_default_str()
                                ->check(CheckName(ToneNames(), "a tone"))
                                ->type_name(ChoicesOf(ToneNames()));
  CLI::Option* paletteOption = app.add_option("--palette", palette, "brightness to colour, for every tone but legacy")
                                   ->capture_default_str()
                                   ->check(CheckName(PaletteNames(), "a palette"))
                                   ->type_name(ChoicesOf(PaletteNames()));
  CLI::Option* fromOption =
      app.set_config("--from", "", "take the options a PNG file of gyrel-render keeps; those given here win")
          ->type_name("PICTURE");
  const auto pictureReader = std::make_shared<PictureOptionsReader>(fromOption, toneOption);
  fromOption->trigger_on_parse()->each([pictureReader](const std::string& path) { pictureReader->Read(path); });
  app.config_formatter(pictureReader);
  app.set_version_flag("--version", std::string("gyrel-render ") + GYREL_VERSION +
                                        "\n"
                                        "Copyright (C) 2026 The Gyrel developers\n"
                                        "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                        "This is free software: you are free to change and redistribute it.\n"
                                        "There is NO WARRANTY, to the extent permitted by law.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return {std::nullopt, 0};
  } catch (const CLI::FileError& failure) {
    // --from's file is missing, no regular file, or unreadable.
    const std::string path = fromOption->results().empty() ? std::string() : fromOption->results().front();
    err << "gyrel-render: --from: cannot read " << QuotedFileName(path) << ": " << failure.what() << '\n';
    return {std::nullopt, 2};
  } catch (const CLI::ParseError& failure) {
    err << "gyrel-render: " << failure.what() << " (see gyrel-render --help)\n";
    return {std::nullopt, 2};
  }
  // CLI11 reads no file for an empty name, and says nothing.
  if (fromOption->count() > 0 && fromOption->results().front().empty()) {
    err << "gyrel-render: --from: '' is not a file name (see gyrel-render --help)\n";
    return {std::nullopt, 2};
  }
  if (tone == NameOf(Tone::Legacy) && paletteOption->count() > 0) {
    err << "gyrel-render: --palette: the legacy tone has colours of its own; give --tone one of "
        << ListOf(ToneNames().subspan(1)) << " (see gyrel-render --help)\n";
    return {std::nullopt, 2};
  }

  // Every text has passed its check above.
  options.a = *ParseExtended(a, '.');
  options.b = *ParseExtended(b, '.');
  options.c = *ParseExtended(c, '.');
  options.iterations = *ParseCount(iterations, 1, kMaxIterations);
  options.threads = static_cast<int>(*ParseCount(threads, 1, kMaxThreads));
  const Size parsed = *ParseSize(size);
  options.width = parsed.width;
  options.height = parsed.height;
  options.format = *ImageFormatOf(options.output);
  options.aText = a;
  options.bText = b;
  options.cText = c;
  options.tone = *ToneNamed(tone);
  options.palette = *PaletteNamed(palette);
  return {options, 0};
}

}  // namespace gyrel

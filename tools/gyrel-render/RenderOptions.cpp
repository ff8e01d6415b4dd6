#include "RenderOptions.h"

#include <CLI/CLI.hpp>
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ostream>

#include "NumberText.h"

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
  return ImageFormatOf(path) ? std::string() : "'" + path + "' must end in .bmp or .png";
}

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
  app.add_option("-a", a, "parameter a")->capture_default_str()->check(CheckNumber);
  app.add_option("-b", b, "parameter b")->capture_default_str()->check(CheckNumber);
  app.add_option("-c", c, "parameter c")->capture_default_str()->check(CheckNumber);
  app.add_option("-n,--iterations", iterations, "iterations of each pass")->capture_default_str()->check(CheckIterations);
  app.add_option("--size", size, "picture size WIDTHxHEIGHT")->capture_default_str()->check(CheckSize);
  // No default shown: the manual page is made from this help, and the cores
  // of the machine that builds it are not the user's.
  app.add_option("--threads", threads, "threads of the second pass (default: the usable cores; 1: all on one)")
      ->check(CheckThreads);
  app.add_option("-o,--output", options.output, "picture file, .bmp or .png")->required()->check(CheckOutput);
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
  } catch (const CLI::ParseError& failure) {
    err << "gyrel-render: " << failure.what() << " (see gyrel-render --help)\n";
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
  return {options, 0};
}

}  // namespace gyrel

#include "RenderOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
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

std::string CheckSize(const std::string& text) {
  const std::string problem = "'" + text + "' is not a size WIDTHxHEIGHT, each side from 1 to " +
                              std::to_string(kMaxSide);
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return problem;
  const auto side = [&](const std::string& digits) -> long long {
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
    return std::stoll(digits);
  };
  const long long w = side(text.substr(0, x));
  const long long h = side(text.substr(x + 1));
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return problem;
  if (w * h > kMaxPixels) return "'" + text + "' has more than " + std::to_string(kMaxPixels) + " pixels";
  return {};
}

std::string CheckOutput(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  const bool known = lower.ends_with(".bmp") || lower.ends_with(".png");
  return known ? std::string() : "'" + path + "' must end in .bmp or .png";
}

}  // namespace

ParsedCommandLine ParseRenderOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app("Draws the attractor of the hopalong map x' = y - sign(x) sqrt(|b x - c|), y' = a - x\n"
               "as a density picture, exactly as the Gyrel window draws it.",
               "gyrel-render");
  app.get_formatter()->column_width(28);
  std::string a = "1.5", b = "1.5", c = "1.5", size = "640x480";
  RenderOptions options;
  app.add_option("-a", a, "parameter a")->capture_default_str()->check(CheckNumber);
  app.add_option("-b", b, "parameter b")->capture_default_str()->check(CheckNumber);
  app.add_option("-c", c, "parameter c")->capture_default_str()->check(CheckNumber);
  app.add_option("-n,--iterations", options.iterations, "iterations of each pass")->capture_default_str();
  app.add_option("--size", size, "picture size WIDTHxHEIGHT")->capture_default_str()->check(CheckSize);
  app.add_option("-o,--output", options.output, "picture file, .bmp or .png")->required()->check(CheckOutput);
  app.set_version_flag("--version", std::string("gyrel-render ") + GYREL_VERSION);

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

  options.a = *ParseExtended(a, '.');
  options.b = *ParseExtended(b, '.');
  options.c = *ParseExtended(c, '.');
  const std::size_t x = size.find_first_of("xX");
  options.width = std::stoi(size.substr(0, x));
  options.height = std::stoi(size.substr(x + 1));
  std::string lower = options.output;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  options.format = lower.ends_with(".png") ? ImageFormat::Png : ImageFormat::Bmp;
  return {options, 0};
}

}  // namespace gyrel

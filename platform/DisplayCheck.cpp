#include "DisplayCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The platforms asked for, as the toolkit reads its command line: both
// "-platform NAME" and "--platform NAME", the last one winning.
std::string PlatformAskedFor(int argc, const char* const* argv, const ReadVariable& variable) {
  const char* fromEnvironment = variable("QT_QPA_PLATFORM");
  std::string platform = IsSet(fromEnvironment) ? fromEnvironment : "";
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument == nullptr || argument[0] != '-') continue;
    if (argument[1] == '-') ++argument;
    if (std::strcmp(argument, "-platform") == 0 && i + 1 < argc && argv[i + 1] != nullptr) platform = argv[++i];
  }
  return platform;
}

// "DISPLAY is not set", "neither DISPLAY nor WAYLAND_DISPLAY is set".
std::string NotSet(const std::vector<std::string_view>& variables) {
  if (variables.size() == 1) return std::string(variables.front()) + " is not set";
  return "neither " + std::string(variables[0]) + " nor " + std::string(variables[1]) + " is set";
}

}  // namespace

std::optional<std::string> MissingDisplay(int argc, const char* const* argv, const ReadVariable& variable) {
  const bool x11 = IsSet(variable("DISPLAY"));
  const bool wayland = IsSet(variable("WAYLAND_DISPLAY"));
  const std::string platform = PlatformAskedFor(argc, argv, variable);
  if (platform.empty()) {
    // The toolkit's own choice: X11, or Wayland in a Wayland session.
    if (x11 || wayland) return std::nullopt;
    return NotSet({"DISPLAY", "WAYLAND_DISPLAY"});
  }
  // A list of platforms tried in turn, "name:options;name:options".
  std::vector<std::string_view> missing;
  const auto need = [&missing](std::string_view name) {
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  };
  std::string_view rest = platform;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view entry = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name.empty()) continue;
    if (name == "xcb") {
      if (x11) return std::nullopt;
      need("DISPLAY");
    } else if (name.substr(0, 7) == "wayland") {
      if (wayland) return std::nullopt;
      need("WAYLAND_DISPLAY");
    } else {
      return std::nullopt;
    }
  }
  if (missing.empty()) return std::nullopt;
  return NotSet(missing);
}

std::optional<std::string> MissingDisplay(int argc, const char* const* argv) {
  return MissingDisplay(argc, argv, [](const char* name) -> const char* { return std::getenv(name); });
}

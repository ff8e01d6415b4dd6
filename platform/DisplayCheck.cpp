#include "DisplayCheck.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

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

// "DISPLAY is not set", "neither DISPLAY nor WAYLAND_DISPLAY is set", "no X
// server answers at :5"; several reasons are joined with "and".
std::string Reasons(const std::vector<std::string_view>& unset, const std::vector<std::string>& silent) {
  std::vector<std::string> reasons;
  if (unset.size() == 1) reasons.push_back(std::string(unset.front()) + " is not set");
  if (unset.size() == 2) reasons.push_back("neither " + std::string(unset[0]) + " nor " + std::string(unset[1]) + " is set");
  for (const std::string& display : silent) reasons.push_back("no X server answers at " + display);
  std::string text = reasons.front();
  for (std::size_t i = 1; i < reasons.size(); ++i) text += " and " + reasons[i];
  return text;
}

bool XServerAnswersAt(const char* display) {
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool answered = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // also frees a connection that failed
  return answered;
}

}  // namespace

std::optional<std::string> MissingDisplay(int argc, const char* const* argv, const ReadVariable& variable,
                                          const XServerAnswers& answers) {
  const char* display = variable("DISPLAY");
  const bool x11 = IsSet(display);
  const bool wayland = IsSet(variable("WAYLAND_DISPLAY"));
  // An X server is asked at most once; the toolkit would abort where none answers.
  std::optional<bool> x11Answers;
  const auto x11Usable = [&] {
    if (!x11Answers) x11Answers = answers(display);
    return *x11Answers;
  };
  std::vector<std::string_view> missing;
  std::vector<std::string> silent;
  const auto need = [&missing](std::string_view name) {
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.push_back(name);
  };
  const std::string platform = PlatformAskedFor(argc, argv, variable);
  if (platform.empty()) {
    // The toolkit's own choice: X11, or Wayland in a Wayland session.
    if (wayland || (x11 && x11Usable())) return std::nullopt;
    if (x11) return Reasons({}, {display});
    return Reasons({"DISPLAY", "WAYLAND_DISPLAY"}, {});
  }
  // A list of platforms tried in turn, "name:options;name:options".
  std::string_view rest = platform;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view entry = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::string_view name = entry.substr(0, entry.find(':'));
    if (name.empty()) continue;
    if (name == "xcb") {
      if (!x11) {
        need("DISPLAY");
      } else if (x11Usable()) {
        return std::nullopt;
      } else if (silent.empty()) {
        silent.emplace_back(display);
      }
    } else if (name.substr(0, 7) == "wayland") {
      if (wayland) return std::nullopt;
      need("WAYLAND_DISPLAY");
    } else {
      return std::nullopt;
    }
  }
  if (missing.empty() && silent.empty()) return std::nullopt;
  return Reasons(missing, silent);
}

std::optional<std::string> MissingDisplay(int argc, const char* const* argv) {
  return MissingDisplay(
      argc, argv, [](const char* name) -> const char* { return std::getenv(name); }, XServerAnswersAt);
}

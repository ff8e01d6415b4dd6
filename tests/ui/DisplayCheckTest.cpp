// Whether the window can find a display, decided from the command line and
// the environment before the toolkit starts.

#include "DisplayCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
  std::map<std::string, std::string> environment;
  std::vector<const char*> arguments;
  std::optional<std::string> missing;
  bool xServerAnswers = true;  // at whatever DISPLAY names
};

std::string Describe(const Case& c) {
  std::string text;
  for (const auto& [name, value] : c.environment) text += name + "='" + value + "' ";
  text += "gyrel";
  if (!c.xServerAnswers) text = "(no X server) " + text;
  for (const char* argument : c.arguments) text += std::string(" ") + argument;
  return text;
}

TEST(DisplayCheck, FindsTheDisplayThePlatformNeeds) {
  const std::string neither = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  const Case cases[] = {
      // The toolkit's own choice: X11 or Wayland, whichever is there.
      {{}, {}, neither},
      {{}, {"--help"}, neither},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, neither},
      {{{"DISPLAY", ":0"}}, {}, std::nullopt},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, {}, std::nullopt},
      // A platform that needs no display.
      {{{"QT_QPA_PLATFORM", "offscreen"}}, {}, std::nullopt},
      {{}, {"-platform", "offscreen"}, std::nullopt},
      {{}, {"--platform", "minimal"}, std::nullopt},
      {{}, {"-platform", "vnc:size=800x600"}, std::nullopt},
      // A platform that needs its own display.
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, "DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}}, {}, "WAYLAND_DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":1"}}, {}, std::nullopt},
      // A list is tried in turn: one platform that can start is enough.
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}}, {}, "neither WAYLAND_DISPLAY nor DISPLAY is set"},
      {{{"QT_QPA_PLATFORM", "wayland-egl;xcb"}, {"DISPLAY", ":0"}}, {}, std::nullopt},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, {}, std::nullopt},
      // The command line wins over the environment, and its last word counts.
      {{{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform", "xcb"}, "DISPLAY is not set"},
      {{{"QT_QPA_PLATFORM", "xcb"}}, {"-platform", "offscreen"}, std::nullopt},
      {{}, {"-platform", "offscreen", "--platform", "xcb"}, "DISPLAY is not set"},
      // "-platform" without a name asks for nothing.
      {{{"QT_QPA_PLATFORM", "offscreen"}}, {"-platform"}, std::nullopt},
      {{}, {"-platform"}, neither},
      // A word that only looks like a platform option.
      {{}, {"platform", "offscreen"}, neither},
      // DISPLAY names a display where no X server answers (an ssh session's
      // forwarding gone, a stopped Xvfb).
      {{{"DISPLAY", ":5"}}, {}, "no X server answers at :5", false},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":5"}}, {}, "no X server answers at :5", false},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":5"}}, {},
       "WAYLAND_DISPLAY is not set and no X server answers at :5", false},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":5"}}, {}, std::nullopt, false},
      {{{"DISPLAY", ":5"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"gyrel"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const auto variable = [&c](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    int asked = 0;
    const auto answers = [&](const char*) {
      ++asked;
      return c.xServerAnswers;
    };
    EXPECT_EQ(MissingDisplay(static_cast<int>(argv.size()), argv.data(), variable, answers), c.missing)
        << Describe(c);
    EXPECT_LE(asked, 1) << Describe(c);
  }
}

TEST(DisplayCheck, AsksNoXServerWhereThePlatformNeedsNone) {
  const char* argv[] = {"gyrel", "-platform", "offscreen"};
  bool asked = false;
  const auto variable = [](const char* name) -> const char* { return std::string(name) == "DISPLAY" ? ":0" : nullptr; };
  EXPECT_EQ(MissingDisplay(3, argv, variable, [&](const char*) { return asked = true; }), std::nullopt);
  EXPECT_FALSE(asked);
}

}  // namespace

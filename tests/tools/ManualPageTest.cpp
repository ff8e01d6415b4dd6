// gyrel-render's manual page: its OPTIONS section holds every option the
// help lists, in roff that prints them as typed.

#include "ManualPage.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "RenderOptions.h"

namespace gyrel {
namespace {

std::string Help() {
  std::ostringstream out, err;
  const char* arguments[] = {"gyrel-render", "--help"};
  ParseRenderOptions(2, arguments, out, err);
  return out.str();
}

// "--tone" as roff writes it: "\-\-tone".
std::string Roff(const std::string& text) { return std::regex_replace(text, std::regex("-"), "\\-"); }

TEST(ManualPage, ListsEveryOptionOfTheHelpWithItsValue) {
  const std::string options = ManualOptions();
  const std::string help = Help();
  const std::regex line("\n  (-[^ ,]+)(?:,(--[^ ]+))?(?: ([^ =\n]+))?");
  int listed = 0;
  for (auto match = std::sregex_iterator(help.begin(), help.end(), line); match != std::sregex_iterator(); ++match) {
    const std::string name = (*match)[1], longName = (*match)[2], value = (*match)[3];
    std::string tag = "\\fB" + Roff(name) + "\\fR";
    if (!longName.empty()) tag += ", \\fB" + Roff(longName) + "\\fR";
    if (!value.empty() && value != "REQUIRED") tag += " \\fI" + Roff(value) + "\\fR";
    EXPECT_NE(options.find(".TP\n" + tag + "\n"), std::string::npos) << tag << "\n" << options;
    ++listed;
  }
  EXPECT_GE(listed, 10) << help;
}

TEST(ManualPage, EscapesEveryMinus) {
  std::istringstream lines(ManualOptions());
  for (std::string line; std::getline(lines, line);) {
    for (std::size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1)) {
      EXPECT_TRUE(at > 0 && line[at - 1] == '\\') << line;
    }
    EXPECT_FALSE(line.starts_with('\'')) << line;
  }
}

TEST(ManualPage, FillsInTheOptionsTheDateAndTheVersion) {
  EXPECT_EQ(ManualPage(".TH X \"@DATE@\" \"Gyrel @VERSION@\"\n@OPTIONS@\n.SH MORE\n", "May 2027", "9.9"),
            ".TH X \"May 2027\" \"Gyrel 9.9\"\n" + ManualOptions() + ".SH MORE\n");
}

}  // namespace
}  // namespace gyrel

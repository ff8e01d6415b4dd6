// gyrel-render's manual page: its OPTIONS section holds every option the
// help lists with the option's long text, in roff that prints them as
// typed, and its EXIT STATUS section every status the program ends with.

#include "ManualPage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "ExitStatus.h"
#include "GyrelRenderProgram.h"
#include "OptionTable.h"
#include "PictureOptions.h"
#include "RenderOptions.h"
#include "StartedProgram.h"
#include "TemporaryDirectory.h"

namespace gyrel {
namespace {

// Fetches the help by parsing a command line of --help alone. The status and the error text are
// dropped, so a failed parse would show only as a text with too few options in it.
std::string Help() {
  std::ostringstream out, err;
  const char* arguments[] = {"gyrel-render", "--help"};
  ParseRenderOptions(2, arguments, out, err);
  return out.str();
}

// "--tone" as roff writes it: "\-\-tone".
// A backslash as roff writes it: "\e".
std::string Roff(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex("\\\\"), "\\e"), std::regex("-"), "\\-");
}

// The row of the option table that has `name` among its names.
const RenderOption* RowNamed(const std::string& name) {
  for (const RenderOption& option : RenderOptionTable()) {
    const std::vector<std::string_view> names = NamesOf(option);
    if (std::find(names.begin(), names.end(), name) != names.end()) return &option;
  }
  return nullptr;
}

TEST(ManualPage, ListsEveryOptionOfTheHelpWithItsValueAndLongText) {
  const std::string options = ManualOptions();
  const std::string help = Help();
  const std::regex line("\n  (-[^ ,]+)(?:,(--[^ ]+))?(?: ([^ =\n]+))?");
  int listed = 0;
  for (auto match = std::sregex_iterator(help.begin(), help.end(), line); match != std::sregex_iterator(); ++match) {
    const std::string name = (*match)[1], longName = (*match)[2], value = (*match)[3];
    std::string tag = "\\fB" + Roff(name) + "\\fR";
    if (!longName.empty()) tag += ", \\fB" + Roff(longName) + "\\fR";
    if (!value.empty() && value != "REQUIRED") tag += " \\fI" + Roff(value) + "\\fR";
    ++listed;
    const std::size_t at = options.find(".TP\n" + tag + "\n");
    if (at == std::string::npos) {
      ADD_FAILURE() << tag << " is not in the manual page:\n" << options;
      continue;
    }
    // Under the tag, the row's long text: sentences of its own, not the
    // help's line again.
    const RenderOption* row = RowNamed(name);
    ASSERT_NE(row, nullptr) << name;
    const std::string manual(row->manual);
    EXPECT_TRUE(manual.ends_with('.')) << name << ": '" << manual << "'";
    EXPECT_NE(manual, std::string(row->help)) << name;
    const std::string paragraph = options.substr(at + 4 + tag.size() + 1);
    EXPECT_TRUE(paragraph.starts_with(Roff(manual) + "\n")) << name << "\n" << paragraph.substr(0, 400);
  }
  EXPECT_GE(listed, 10) << help;
}

// The paragraph of each option: from its tag to the next.
std::vector<std::string> Paragraphs(const std::string& options) {
  std::vector<std::string> paragraphs;
  for (std::size_t at = options.find(".TP\n"); at != std::string::npos;) {
    const std::size_t next = options.find(".TP\n", at + 1);
    // The 4 skips ".TP" and its newline: with tags at 0 and 30 the paragraph is the 26 characters
    // from 4. The last paragraph runs to the end of the text.
    paragraphs.push_back(options.substr(at + 4, next == std::string::npos ? std::string::npos : next - at - 4));
    at = next;
  }
  return paragraphs;
}

TEST(ManualPage, SaysWhichOptionsAPngKeeps) {
  RenderOptions options;
  options.tone = Tone::Log;  // so the palette is kept too
  // Away from their defaults, so that the options a PNG leaves out at their
  // defaults are kept too.
  options.format = ImageFormat::Png;
  options.depth = 16;
  options.shape = {2, 0.01};
  options.background = White;
  options.supersample = 2;
  options.viewText = "-1,1,-1,1";
  options.aspect = Aspect::Keep;
  // A window is a view or a crop, never both: each is kept in its own picture.
  RenderOptions cropped = options;
  cropped.viewText.clear();
  cropped.cropText = "0,0.5,0,0.5";
  std::set<std::string> kept;
  for (const RenderOptions& picture : {options, cropped}) {
    for (const auto& [name, value] : SplitPictureOptions(PictureOptionsText(picture))) {
      kept.insert(Roff((name.size() == 1 ? "-" : "--") + name));
    }
  }
  RenderOptions atDefaults;
  atDefaults.tone = Tone::Log;
  std::set<std::string> keptAtDefaults;
  for (const auto& [name, value] : SplitPictureOptions(PictureOptionsText(atDefaults))) {
    keptAtDefaults.insert(Roff((name.size() == 1 ? "-" : "--") + name));
  }
  int marked = 0;
  for (const std::string& paragraph : Paragraphs(ManualOptions())) {
    const bool keeps = paragraph.find("A PNG file keeps it") != std::string::npos;
    marked += keeps;
    const bool named = std::any_of(kept.begin(), kept.end(), [&](const std::string& name) {
      return paragraph.find("\\fB" + name + "\\fR") != std::string::npos;
    });
    EXPECT_EQ(keeps, named) << paragraph;
    // Those a PNG leaves out at their defaults say so.
    const bool keptAtDefault = std::any_of(keptAtDefaults.begin(), keptAtDefaults.end(), [&](const std::string& name) {
      return paragraph.find("\\fB" + name + "\\fR") != std::string::npos;
    });
    EXPECT_EQ(paragraph.find("A PNG file keeps it unless it is the default.") != std::string::npos,
              named && !keptAtDefault)
        << paragraph;
  }
  EXPECT_EQ(marked, static_cast<int>(kept.size()));
}

TEST(ManualPage, EscapesEveryMinus) {
  std::istringstream lines(ManualOptions() + ManualExitStatus());
  for (std::string line; std::getline(lines, line);) {
    for (std::size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1)) {
      EXPECT_TRUE(at > 0 && line[at - 1] == '\\') << line;
    }
    EXPECT_FALSE(line.starts_with('\'')) << line;
  }
}

TEST(ManualPage, FillsInTheOptionsTheStatusesTheDateAndTheVersion) {
  EXPECT_EQ(ManualPage(".TH X \"@DATE@\" \"Gyrel @VERSION@\"\n@OPTIONS@\n@EXIT-STATUS@\n@COPYRIGHT@\n.SH MORE\n",
                       "May 2027", "9.9"),
            ".TH X \"May 2027\" \"Gyrel 9.9\"\n" + ManualOptions() + ManualExitStatus() + ManualCopyright() +
                ".SH MORE\n");
}

// The page the package installs: its template with every section the
// program makes, once each, and nothing left to fill in.
TEST(ManualPage, TheTemplateTakesEveryGeneratedSection) {
  std::ifstream file(GYREL_MANUAL_TEMPLATE, std::ios::binary);
  ASSERT_TRUE(file) << GYREL_MANUAL_TEMPLATE;
  std::ostringstream text;
  text << file.rdbuf();
  const std::string page = ManualPage(text.str(), "May 2027", "9.9");
  for (const std::string& section : {ManualOptions(), ManualExitStatus(), ManualCopyright()}) {
    const std::size_t at = page.find(section);
    EXPECT_NE(at, std::string::npos) << section;
    EXPECT_EQ(page.find(section, at + 1), std::string::npos) << section;
  }
  std::smatch left;
  EXPECT_FALSE(std::regex_search(page, left, std::regex("@[A-Z-]+@"))) << left.str();
}

// The statuses as the manual page tags them, in its order.
std::vector<int> StatusesOfTheManual() {
  const std::string section = ManualExitStatus();
  const std::regex tag("\n\\.TP\n\\.B ([0-9]+)\n");
  std::vector<int> statuses;
  for (auto match = std::sregex_iterator(section.begin(), section.end(), tag); match != std::sregex_iterator(); ++match) {
    statuses.push_back(std::stoi((*match)[1]));
  }
  return statuses;
}

TEST(ManualPage, ListsEveryExitStatusOnceWithItsMeaning) {
  const std::string section = ManualExitStatus();
  EXPECT_TRUE(section.starts_with(".SH \"EXIT STATUS\"\n")) << section;
  std::vector<int> listed;
  for (const ExitStatusMeaning& status : ExitStatuses()) {
    listed.push_back(status.status);
    EXPECT_NE(section.find(".TP\n.B " + std::to_string(status.status) + "\n" + Roff(status.meaning) + "\n"),
              std::string::npos)
        << status.status << "\n" << section;
  }
  EXPECT_EQ(StatusesOfTheManual(), listed);
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
}

// How a shell sees the program end: its exit status, or 128 plus the
// number of the signal that ended it. `signal`, where not 0, is sent
// once the program has run a while.
int ShellStatus(const std::vector<std::string>& arguments, const std::filesystem::path& directory, int signal = 0) {
  std::string command = std::string("'") + GyrelRenderProgram() + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  StartedProgram program(command, directory);
  if (signal != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the first pass
    program.Signal(signal);
  }
  const Ending ending = program.Wait();
  return WIFSIGNALED(ending.waitStatus) ? 128 + WTERMSIG(ending.waitStatus) : WEXITSTATUS(ending.waitStatus);
}

// Every way the program ends, as its manual page describes them: each
// status it ends with is listed, and each listed is one it ends with.
TEST(ManualPage, ItsExitStatusesAreThoseTheProgramEndsWith) {
  const TemporaryDirectory dir("gyrel-manual-status");
  struct Case {
    std::vector<std::string> arguments;
    int signal;  // sent while it runs; 0 for none
    int status;
  };
  const std::string picture = (dir / "picture.bmp").string();
  const std::vector<std::string> longRender = {"-n", "2000000000", "--size", "64x64", "-o", picture};
  const Case cases[] = {
      {{"-n", "1000", "--size", "16x16", "-o", picture}, 0, 0},
      {{"--help"}, 0, 0},
      {{"-a", "0", "-n", "1000", "-o", picture}, 0, 1},                  // the orbit never leaves the origin
      {{"-a", "1.6e38", "-b", "1e38", "-c", "1", "-o", picture}, 0, 1},  // the orbit leaves the six-byte range
      {{"-a", "1e300", "-o", picture}, 0, 2},
      {{"-o", (dir / "no-folder" / "picture.bmp").string()}, 0, 1},
      {{"-n", "0", "-o", picture}, 0, 2},
      {{"--depth", "16", "-o", picture}, 0, 2},
      {{"--from", (dir / "missing.png").string(), "-o", picture}, 0, 2},
      {longRender, SIGHUP, 129},
      {longRender, SIGINT, 130},
      {longRender, SIGTERM, 143},
  };
  const std::vector<int> listed = StatusesOfTheManual();
  std::set<int> seen;
  for (const Case& c : cases) {
    const int status = ShellStatus(c.arguments, dir.Path(), c.signal);
    EXPECT_EQ(status, c.status) << c.arguments.front() << " ...";
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), status) != listed.end())
        << "status " << status << " of " << c.arguments.front() << " ... is not in the manual page";
    seen.insert(status);
  }
  EXPECT_EQ(seen, std::set<int>(listed.begin(), listed.end()));
}

TEST(ManualPage, CopyrightIsWhatTheVersionSays) {
  std::istringstream version(VersionText());
  std::string line;
  std::getline(version, line);  // the name and version
  const std::string copyright = ManualCopyright();
  EXPECT_TRUE(copyright.starts_with(".SH COPYRIGHT\n")) << copyright;
  int lines = 0;
  while (std::getline(version, line)) {
    // The copyright sign as roff's own.
    const std::string roff = std::regex_replace(Roff(line), std::regex("\\(C\\)"), "\\(co");
    EXPECT_NE(copyright.find("\n" + roff + "\n"), std::string::npos) << roff << "\n" << copyright;
    ++lines;
  }
  // Guards against a loop that had nothing to compare.
  EXPECT_GE(lines, 2);
}

}  // namespace
}  // namespace gyrel

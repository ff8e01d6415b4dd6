// gyrel-render's manual page: its OPTIONS section holds every option the
// help lists, in roff that prints them as typed.

#include "ManualPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "PictureOptions.h"
#include "RenderOptions.h"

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
std::string Roff(const std::string& text) { return std::regex_replace(text, std::regex("-"), "\\-"); }

TEST(ManualPage, ListsEveryOptionOfTheHelpWithItsValue) {
  const std::string options = ManualOptions();
  const std::string help = Help();
  // An option's line starts with a newline, two blanks and a minus. The groups take the first name
  // up to a comma or blank, the long name after the comma, and the value after exactly one blank,
  // up to a blank, "=" or newline: "-n,--iterations N=50000" gives -n, --iterations and N. Where
  // several blanks lead to the description instead, the value stays empty.
  const std::regex line("\n  (-[^ ,]+)(?:,(--[^ ]+))?(?: ([^ =\n]+))?");
  int listed = 0;
  for (auto match = std::sregex_iterator(help.begin(), help.end(), line); match != std::sregex_iterator(); ++match) {
    const std::string name = (*match)[1], longName = (*match)[2], value = (*match)[3];
    // Names are bold and the value italic, so -n,--iterations N becomes \fB\-n\fR,
    // \fB\-\-iterations\fR \fIN\fR.
    std::string tag = "\\fB" + Roff(name) + "\\fR";
    if (!longName.empty()) tag += ", \\fB" + Roff(longName) + "\\fR";
    // REQUIRED straight after a name is a remark, not a value. In "-o,--output FILE REQUIRED" the
    // pattern has already stopped at FILE.
    if (!value.empty() && value != "REQUIRED") tag += " \\fI" + Roff(value) + "\\fR";
    // The newlines on both sides make the tag a whole line, so a tag with a value too many or too
    // few is not found.
    EXPECT_NE(options.find(".TP\n" + tag + "\n"), std::string::npos) << tag << "\n" << options;
    ++listed;
  }
  // Were the help's layout to change so that the pattern matched nothing, the loop would pass
  // without checking anything; this floor catches that.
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
  std::set<std::string> kept;
  // The names come back without their minuses, so they are put back as typed, one for a single
  // letter and two for a longer name, and then escaped to match the page: "tone" becomes \-\-tone.
  for (const auto& [name, value] : SplitPictureOptions(PictureOptionsText(options))) {
    kept.insert(Roff((name.size() == 1 ? "-" : "--") + name));
  }
  RenderOptions atDefaults;
  // The tone has to be Log here as well. Otherwise the palette would be absent from this set and
  // be taken for an option left out at its default.
  atDefaults.tone = Tone::Log;
  std::set<std::string> keptAtDefaults;
  for (const auto& [name, value] : SplitPictureOptions(PictureOptionsText(atDefaults))) {
    keptAtDefaults.insert(Roff((name.size() == 1 ? "-" : "--") + name));
  }
  int marked = 0;
  for (const std::string& paragraph : Paragraphs(ManualOptions())) {
    const bool keeps = paragraph.find("A PNG file keeps it") != std::string::npos;
    marked += keeps;
    // The closing \fR keeps a short name from matching the start of a longer one. The whole
    // paragraph is searched, so naming a kept option in bold anywhere in it counts.
    const bool named = std::any_of(kept.begin(), kept.end(), [&](const std::string& name) {
      return paragraph.find("\\fB" + name + "\\fR") != std::string::npos;
    });
    EXPECT_EQ(keeps, named) << paragraph;
    // Those a PNG leaves out at their defaults say so.
    const bool keptAtDefault = std::any_of(keptAtDefaults.begin(), keptAtDefaults.end(), [&](const std::string& name) {
      return paragraph.find("\\fB" + name + "\\fR") != std::string::npos;
    });
    // The longer sentence belongs only to options in the first set and not in the second, those
    // written just when they differ from their defaults.
    EXPECT_EQ(paragraph.find("A PNG file keeps it unless it is the default.") != std::string::npos,
              named && !keptAtDefault)
        << paragraph;
  }
  // The loop sees only paragraphs that exist. A kept option without one would go unnoticed but for
  // this count.
  EXPECT_EQ(marked, static_cast<int>(kept.size()));
}

TEST(ManualPage, EscapesEveryMinus) {
  std::istringstream lines(ManualOptions());
  for (std::string line; std::getline(lines, line);) {
    // roff may print a bare minus as a hyphen, which a shell would not take when pasted. The test
    // of at > 0 keeps the look back from going before the line's start.
    for (std::size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1)) {
      EXPECT_TRUE(at > 0 && line[at - 1] == '\\') << line;
    }
    // roff reads a line that begins with an apostrophe as a request and would not print it. A
    // leading full stop is left alone, since .TP needs it.
    EXPECT_FALSE(line.starts_with('\'')) << line;
  }
}

TEST(ManualPage, FillsInTheOptionsTheDateAndTheVersion) {
  EXPECT_EQ(ManualPage(".TH X \"@DATE@\" \"Gyrel @VERSION@\"\n@OPTIONS@\n@COPYRIGHT@\n.SH MORE\n", "May 2027", "9.9"),
            ".TH X \"May 2027\" \"Gyrel 9.9\"\n" + ManualOptions() + ManualCopyright() + ".SH MORE\n");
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

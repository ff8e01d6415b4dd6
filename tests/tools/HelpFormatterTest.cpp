// gyrel-render's help wrapped to the width it is shown at: every option's
// names and value in the left column, its whole description beside and
// beneath it; as wide as the terminal, else COLUMNS, else 80 columns.

#include "HelpFormatter.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GyrelRenderProgram.h"
#include "HelpColumns.h"
#include "OptionTable.h"
#include "RenderOptions.h"

namespace gyrel {
namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream read(text);
  for (std::string line; std::getline(read, line);) lines.push_back(line);
  return lines;
}

std::size_t Widest(const std::string& text) {
  std::size_t widest = 0;
  for (const std::string& line : LinesOf(text)) widest = std::max(widest, line.size());
  return widest;
}

std::string Help(std::size_t columns) {
  std::ostringstream out, err;
  const char* arguments[] = {"gyrel-render", "--help"};
  EXPECT_EQ(ParseRenderOptions(2, arguments, out, err, columns).exitStatus, 0);
  return out.str();
}

// The words of `text` with one blank between each two.
std::string Words(const std::string& text) {
  std::istringstream read(text);
  std::string words;
  for (std::string word; read >> word;) words.append(words.empty() ? "" : " ").append(word);
  return words;
}

// Each option line of the help ("  -n,--iterations N=50000") with the
// description beside it and on the lines beneath, in the description's
// column.
std::vector<std::pair<std::string, std::string>> Options(const std::string& help) {
  std::vector<std::pair<std::string, std::string>> options;
  const std::string indent(kHelpNameColumns, ' ');
  for (const std::string& line : LinesOf(help)) {
    if (line.starts_with("  -")) {
      const std::size_t gap = line.find("  ", 2);
      options.emplace_back(line.substr(0, gap), gap == std::string::npos ? "" : line.substr(gap));
      if (gap != std::string::npos) {
        EXPECT_EQ(line.find_first_not_of(' ', gap), kHelpNameColumns) << line;
      }
    } else if (line.starts_with(indent) && !options.empty()) {
      EXPECT_NE(line[kHelpNameColumns], ' ') << "a description's lines begin in its column: '" << line << "'";
      options.back().second += " " + line;
    }
  }
  return options;
}

TEST(HelpFormatter, EveryDescriptionIsWholeInItsColumnAtEveryWidth) {
  const std::span<const RenderOption> table = RenderOptionTable();
  for (const std::size_t columns : {52u, 60u, 80u, 100u, 132u, 250u}) {
    const std::string help = Help(columns);
    EXPECT_LE(Widest(help), columns) << columns << "\n" << help;
    const auto options = Options(help);
    ASSERT_EQ(options.size(), table.size()) << columns << "\n" << help;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string names = "  " + std::string(table[i].names);
      EXPECT_TRUE(options[i].first.starts_with(names)) << options[i].first;
      EXPECT_EQ(Words(options[i].second), Words(std::string(table[i].help))) << names << " at " << columns;
    }
    EXPECT_NE(help.find("Usage: gyrel-render [OPTIONS]\n"), std::string::npos) << help;
  }
}

TEST(HelpFormatter, WrapsOnlyWhatIsTooWide) {
  // Wide enough, each description has one line, beside its option or,
  // where the option and its value fill the column, beneath them.
  const std::vector<std::string> wide = LinesOf(Help(250));
  EXPECT_GT(Widest(Help(250)), 80u);
  EXPECT_GT(LinesOf(Help(80)).size(), wide.size());
  for (std::size_t i = 1; i < wide.size(); ++i) {
    if (wide[i].starts_with(std::string(kHelpNameColumns, ' '))) {
      EXPECT_GE(wide[i - 1].size(), kHelpNameColumns) << "only a wide left column puts a description beneath: "
                                                      << wide[i - 1];
    }
  }
  // The description of the program: each of its lines, the formula set apart as it is.
  EXPECT_TRUE(Help(80).starts_with("Draws the attractor of the hopalong map\n"
                                   "    x' = y - sign(x) sqrt(|b x - c|), y' = a - x\n"
                                   "as a density picture, exactly as the Gyrel window draws it.\n"))
      << Help(80);
}

TEST(HelpFormatter, NeverNarrowerThanADescriptionOfTwentyColumns) {
  EXPECT_EQ(Help(10), Help(kHelpNameColumns + 20));
  EXPECT_EQ(Help(0), Help(kHelpNameColumns + 20));
  EXPECT_LE(Widest(Help(10)), kHelpNameColumns + 20);
}

TEST(HelpColumns, TheTerminalThenColumnsThenEighty) {
  struct Case {
    std::optional<int> terminal;
    const char* columns;
    std::size_t expected;
  };
  for (const Case& c : {Case{std::nullopt, nullptr, 80}, Case{std::nullopt, "100", 100}, Case{std::nullopt, "60", 60},
                        Case{120, nullptr, 120}, Case{120, "60", 120}, Case{0, "100", 100}, Case{0, nullptr, 80},
                        Case{std::nullopt, "", 80}, Case{std::nullopt, "0", 80}, Case{std::nullopt, "-5", 80},
                        Case{std::nullopt, "wide", 80}, Case{std::nullopt, "100x", 80}, Case{std::nullopt, " 100", 80},
                        Case{std::nullopt, "99999999999999999999999", 80}}) {
    EXPECT_EQ(HelpColumns(c.terminal, c.columns), c.expected)
        << (c.terminal ? std::to_string(*c.terminal) : "no terminal") << ", COLUMNS=" << (c.columns ? c.columns : "unset");
  }
}

// The program's help into a pipe, COLUMNS set as `environment` says.
std::string ProgramHelp(const std::string& environment) {
  const std::string command = "env " + environment + " '" + GyrelRenderProgram() + "' --help 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, read);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return text;
}

// The program's help on a terminal `columns` wide, COLUMNS saying 60;
// nullopt where the machine gives no terminal.
std::optional<std::string> HelpOnATerminal(unsigned short columns) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::setenv("COLUMNS", "60", 1);
    const std::string command = std::string("exec '") + GyrelRenderProgram() + "' --help";
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string text;
  char buffer[4096];
  // The terminal ends in an error (EIO) once the program has closed it.
  for (ssize_t read; (read = ::read(terminal, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(read));
  ::close(terminal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // A terminal ends its lines in a carriage return too.
  std::erase(text, '\r');
  return text;
}

TEST(HelpWidth, TheProgramWrapsToTheTerminalElseColumnsElseEighty) {
  const std::string plain = ProgramHelp("-u COLUMNS");
  ASSERT_NE(plain.find("--iterations"), std::string::npos) << plain;
  EXPECT_EQ(plain, Help(80));
  EXPECT_EQ(ProgramHelp("COLUMNS=60"), Help(60));
  EXPECT_EQ(ProgramHelp("COLUMNS=132"), Help(132));
  EXPECT_EQ(ProgramHelp("COLUMNS=none"), Help(80));
  const std::optional<std::string> terminal = HelpOnATerminal(100);
  if (!terminal) GTEST_SKIP() << "no pseudo-terminal to be had";
  EXPECT_EQ(*terminal, Help(100));
  EXPECT_GT(Widest(*terminal), 80u);
}

}  // namespace
}  // namespace gyrel

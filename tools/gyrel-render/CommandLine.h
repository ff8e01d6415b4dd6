#pragma once
// Between reading the command line and reading the files it names: the
// options given, as texts, and the faults either step may find.

#include <optional>
#include <string>
#include <vector>

#include "OptionTable.h"
#include "RenderOptions.h"

namespace gyrel {

// A fault of the command line, worded for "gyrel-render: ... (see gyrel-render --help)".
struct UsageFault {
  std::string message;
};

// A file that cannot be read, worded for "gyrel-render: --from: cannot read ...".
struct UnreadablePicture {
  std::string path, reason;
  std::string option = "--from";
};

// An option's value and where it comes from.
struct Given {
  const RenderOption* option;
  std::string text;
  bool fromPicture;
};

// The command line alone: no file is read.
struct CommandLineValues {
  std::vector<Given> given;
  std::vector<std::string> fromPaths;  // each --from, in order
};

// The first option given whose meaning the others take away, and why;
// empty where every one has its meaning. `skip` leaves options of what
// they decide out.
std::string InapplicableIn(const std::vector<Given>& given, const RenderOptions& options,
                           std::optional<RenderOption::Decides> skip = std::nullopt);

// Reads --from's files and an existing --state file, and checks the files
// named against each other. Throws UsageFault, UnreadablePicture.
ParsedCommandLine ResolveCommandLine(CommandLineValues values);

}  // namespace gyrel

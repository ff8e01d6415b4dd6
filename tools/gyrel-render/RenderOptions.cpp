#include "RenderOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>
#include <vector>

#include "CommandLine.h"
#include "ExitStatus.h"
#include "HelpFormatter.h"
#include "OptionTable.h"
#include "ProcessorsAllowed.h"
#include "QuotedFileName.h"

namespace gyrel {

std::string VersionText() {
  return std::string("gyrel-render ") + GYREL_VERSION +
         "\n"
         "Copyright (C) 2026 The Gyrel developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.";
}

int UsableCores() { return std::min(ProcessorsAllowed().Threads(), kMaxThreads); }

ParsedCommandLine ParseRenderOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                                     std::size_t helpColumns) {
  CLI::App app("Draws the attractor of the hopalong map\n"
               "    x' = y - sign(x) sqrt(|b x - c|), y' = a - x\n"
               "as a density picture, exactly as the Gyrel window draws it.",
               "gyrel-render");
  app.formatter(std::make_shared<HelpFormatter>(helpColumns));
  const std::span<const RenderOption> table = RenderOptionTable();
  const RenderOptions defaults;
  // Every value is read as text and checked by the program's own rules, so
  // the help names what each one is instead of CLI11's "TEXT".
  std::vector<std::string> texts(table.size());
  std::vector<const CLI::Option*> parsed(table.size(), nullptr);
  const CLI::Option* from = nullptr;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const RenderOption& option = table[i];
    const std::string names(option.names), help(option.help);
    switch (option.kind) {
      case RenderOption::Kind::Help:
        app.set_help_flag(names, help);
        break;
      case RenderOption::Kind::Version:
        app.set_version_flag(names, VersionText(), help);
        break;
      case RenderOption::Kind::From:
        // Taken as text only: the file is read once the command line is
        // known to be sound, by a reader that refuses what is no regular
        // file and reads no more than a picture needs.
        from = app.add_option(names, help)
                   ->type_name(std::string(option.valueName))
                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        break;
      case RenderOption::Kind::Value: {
        CLI::Option* value = app.add_option(names, texts[i], help)
                                 ->check([&option](const std::string& text) { return CheckValue(option, text); })
                                 ->type_name(ValueNameOf(option));
        if (option.showsDefault) value->default_str(option.show(defaults));
        if (option.required) value->required();
        parsed[i] = value;
        break;
      }
    }
  }

  CommandLineValues values;
  ParsedCommandLine result;
  ParsedCommandLine refused;  // a bad command line: no options
  refused.exitStatus = kExitBadCommandLine;
  try {
    app.parse(argc, argv);
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (parsed[i] && parsed[i]->count() > 0) values.given.push_back({&table[i], texts[i], false});
    }
    if (from) values.fromPaths = from->results();
    result = ResolveCommandLine(std::move(values));
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {};
  } catch (const CLI::CallForVersion&) {
    out << app.version() << '\n';
    return {};
  } catch (const CLI::ParseError& failure) {
    err << "gyrel-render: " << failure.what() << " (see gyrel-render --help)\n";
    return refused;
  } catch (const UnreadablePicture& failure) {
    // --from's file (or an existing --state file) is missing, no regular file, or unreadable.
    err << "gyrel-render: " << failure.option << ": cannot read " << QuotedFileName(failure.path) << ": "
        << failure.reason << '\n';
    return refused;
  } catch (const UsageFault& fault) {
    err << "gyrel-render: " << fault.message << " (see gyrel-render --help)\n";
    return refused;
  }
  return result;
}

}  // namespace gyrel

/*
 * Generates the bash completion script for gyrel-render from its option table. One pass over the
 * table collects both the names of all options and a case branch for each option other than help
 * and version; the two are then set into a fixed shell function. In that function the word before
 * the cursor selects a branch, and if none matches, the option names are offered.
 */
#include "BashCompletion.h"

#include "OptionTable.h"

namespace gyrel {
namespace {

// The option's names as a pattern of bash's case: "-n|--iterations".
std::string CasePattern(const RenderOption& option) {
  std::string pattern;
  for (std::string_view name : NamesOf(option)) pattern.append(pattern.empty() ? "" : "|").append(name);
  return pattern;
}

}  // namespace

std::string BashCompletion() {
  std::string names, values;
  for (const RenderOption& option : RenderOptionTable()) {
    for (std::string_view name : NamesOf(option)) names.append(names.empty() ? "" : " ").append(name);
    // These two get no branch, but their names are already in the list, so they are still offered.
    if (option.kind == RenderOption::Kind::Help || option.kind == RenderOption::Kind::Version) continue;
    values += "    " + CasePattern(option) + ")\n";
    switch (option.completion) {
      case RenderOption::Completion::Choices: {
        std::string choices;
        for (std::string_view choice : option.choices()) choices.append(choices.empty() ? "" : " ").append(choice);
        // The choices go into a single-quoted word list that compgen splits at blanks, so a choice
        // must contain neither a quote nor a space.
        values += "      mapfile -t COMPREPLY < <(compgen -W '" + choices + "' -- \"$cur\")\n";
        break;
      }
      case RenderOption::Completion::Files:
        values += "      compopt -o filenames 2>/dev/null\n"
                  "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
        break;
      case RenderOption::Completion::None:
        values += "      COMPREPLY=()\n";
        break;
    }
    // Leaves the function, or the option names would replace the values just offered.
    values += "      return ;;\n";
  }
  // With "--tone=log", cur is "log" and prev is "=", so prev moves back to "--tone". Right after
  // "--tone=", cur is "=" and is emptied, while prev is "--tone" already.
  return "# bash completion for gyrel-render                               -*- shell-script -*-\n"
         "# Made from gyrel-render's option table.\n"
         "\n"
         "_gyrel_render() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
         "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  # bash splits \"--tone=log\" into \"--tone\", \"=\" and \"log\".\n"
         "  if [[ $cur == = ]]; then\n"
         "    cur=\n"
         "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
         "  fi\n"
         "  case $prev in\n" +
         values +
         "  esac\n"
         "  # gyrel-render takes no other arguments: only options follow.\n"
         "  mapfile -t COMPREPLY < <(compgen -W '" + names + "' -- \"$cur\")\n"
         "}\n"
         "complete -F _gyrel_render gyrel-render\n";
}

}  // namespace gyrel

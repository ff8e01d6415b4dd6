/*
 * Makes three sections of the manual page in roff and sets them into a page. ManualOptions walks
 * the option table, ManualExitStatus the statuses and ManualCopyright the version text, each
 * beginning with its own .SH line and passing the words it takes through Roff. ManualPage puts the
 * sections in first and the date and version last, so those two marks are filled inside the
 * sections too.
 */
#include "ManualPage.h"

#include "ExitStatus.h"
#include "OptionTable.h"

namespace gyrel {
namespace {

// Text as roff prints it: a backslash and a minus are escaped, and a line
// cannot begin as a request.
std::string Roff(std::string_view text) {
  // The `\&` prints nothing but keeps the dot or quote from being the line's first character.
  std::string roff = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
  for (const char ch : text) {
    if (ch == '\\') roff += "\\e";
    else if (ch == '-') roff += "\\-";
    else roff += ch;
  }
  return roff;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  // Goes on after the inserted text, so a replacement that holds `from` itself is not replaced
  // again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::string ManualOptions() {
  const RenderOptions defaults;
  std::string roff = ".SH OPTIONS\n";
  for (const RenderOption& option : RenderOptionTable()) {
    roff += ".TP\n";
    std::string tag;
    for (std::string_view name : NamesOf(option)) tag.append(tag.empty() ? "" : ", ").append("\\fB" + Roff(name) + "\\fR");
    const std::string value = ValueNameOf(option);
    if (!value.empty()) tag += " \\fI" + Roff(value) + "\\fR";
    roff += tag + "\n" + Roff(option.manual) + "\n";
    std::string notes;
    if (option.showsDefault) notes += " Default: " + Roff(option.show(defaults)) + ".";
    if (option.required) notes += " Required.";
    if (DecidesPicture(option)) notes += option.atDefault ? " A PNG file keeps it unless it is the default." : " A PNG file keeps it.";
    // Each note begins with a space; the first is dropped, as roff breaks and indents a line that
    // starts with one.
    if (!notes.empty()) roff += ".br\n" + notes.substr(1) + "\n";
  }
  return roff;
}

std::string ManualExitStatus() {
  std::string roff = ".SH \"EXIT STATUS\"\n";
  for (const ExitStatusMeaning& status : ExitStatuses()) {
    roff += ".TP\n.B " + std::to_string(status.status) + "\n" + Roff(status.meaning) + "\n";
  }
  return roff;
}

std::string ManualCopyright() {
  const std::string version = VersionText();
  std::string roff = ".SH COPYRIGHT\n";
  std::size_t at = version.find('\n');
  while (at != std::string::npos) {
    const std::size_t end = version.find('\n', at + 1);
    const std::string line = version.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    // The (C) is replaced after Roff, which would otherwise escape the backslash of `\(co`.
    roff += (roff.ends_with("COPYRIGHT\n") ? "" : ".br\n") + Replaced(Roff(line), "(C)", "\\(co") + "\n";
    at = end;
  }
  return roff;
}

std::string ManualPage(std::string_view page, std::string_view date, std::string_view version) {
  std::string text = Replaced(std::string(page), "@OPTIONS@\n", ManualOptions());
  text = Replaced(std::move(text), "@EXIT-STATUS@\n", ManualExitStatus());
  text = Replaced(std::move(text), "@COPYRIGHT@\n", ManualCopyright());
  text = Replaced(std::move(text), "@DATE@", date);
  return Replaced(std::move(text), "@VERSION@", version);
}

}  // namespace gyrel

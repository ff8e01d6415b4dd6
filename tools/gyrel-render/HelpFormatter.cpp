#include "HelpFormatter.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace gyrel {
namespace {

constexpr std::size_t kLeastDescriptionColumns = 20;

// The words of `text` in lines of at most `width` characters; a word
// longer than that has a line of its own.
std::vector<std::string> Lines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line.append(line.empty() ? "" : " ").append(word);
    at = end;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

HelpFormatter::HelpFormatter(std::size_t columns)
    : columns_(std::max(columns, kHelpNameColumns + kLeastDescriptionColumns)) {
  column_width(kHelpNameColumns);
}

// Each line of the description wrapped on its own; a line that begins
// with blanks (a formula set apart) keeps them on every line it becomes.
std::string HelpFormatter::make_description(const CLI::App* app) const {
  std::string text;
  const std::string description = app->get_description();
  for (std::size_t at = 0; at < description.size();) {
    const std::size_t end = std::min(description.find('\n', at), description.size());
    const std::string_view line = std::string_view(description).substr(at, end - at);
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    for (const std::string& wrapped : Lines(line, columns_ - std::min(indent, columns_ / 2))) {
      text.append(indent, ' ').append(wrapped).append("\n");
    }
    at = end + 1;
  }
  return text;
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool isPositional) const {
  std::string text = "  " + make_option_name(option, isPositional) + make_option_opts(option);
  const std::string description = make_option_desc(option);
  if (description.empty()) return text + "\n";
  // A left column too wide for the description beside it has it below.
  if (text.size() >= column_width_) text.append("\n").append(column_width_, ' ');
  else text.append(column_width_ - text.size(), ' ');
  const std::vector<std::string> lines = Lines(description, columns_ - column_width_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.append(column_width_, ' ');
    text.append(lines[i]).append("\n");
  }
  return text;
}

}  // namespace gyrel

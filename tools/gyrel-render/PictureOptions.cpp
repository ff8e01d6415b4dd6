/*
 * Writes the options that decide a picture as one text, and splits such a text back into names and
 * values. Both directions go by the option table, and Words undoes the quoting that Quoted
 * applies. Splitting throws std::invalid_argument on malformed text, but leaves the values
 * themselves unchecked.
 */
#include "PictureOptions.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "OptionTable.h"

namespace gyrel {
namespace {

// Takes unsigned char because std::isalnum is undefined for negative char values.
bool NeedsNoQuotes(unsigned char ch) {
  return std::isalnum(ch) != 0 || std::string_view("+-.,:/=_@%").find(static_cast<char>(ch)) != std::string_view::npos;
}

std::string Quoted(const std::string& word) {
  // An empty word is quoted too, as '', or the value would vanish and the next name take its
  // place.
  if (!word.empty() && std::all_of(word.begin(), word.end(), NeedsNoQuotes)) return word;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds \' and reopens: it's
  // becomes 'it'\''s'.
  for (const char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// Words as a POSIX shell splits them, for what Quoted writes: blanks apart,
// single quotes around literal text, and a backslash before a character.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word.empty() so that '' still counts as a word.
  bool inWord = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\n') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (ch == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("a quote is not closed");
      word.append(text.substr(i + 1, end - i - 1));
      // The word stays open after the closing quote, so 'it'\''s' joins up again as it's.
      i = end;
      inWord = true;
    } else if (ch == '\\') {
      if (++i == text.size()) throw std::invalid_argument("the text ends in a backslash");
      word += text[i];
      inWord = true;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace

std::string PictureOptionsText(const RenderOptions& options) {
  std::string text;
  for (const RenderOption& option : RenderOptionTable()) {
    if (!DecidesPicture(option) || (option.inapplicable && !option.inapplicable(options).empty())) continue;
    if (option.atDefault && option.atDefault(options)) continue;
    text.append(text.empty() ? "" : " ").append(MainName(option)).append(" ").append(Quoted(option.show(options)));
  }
  return text;
}

std::vector<std::pair<std::string, std::string>> SplitPictureOptions(std::string_view text) {
  const std::vector<std::string> words = Words(text);
  std::vector<std::pair<std::string, std::string>> pairs;
  // Words go in twos, so a value may begin with a dash, as in "-a -1.7".
  for (std::size_t i = 0; i < words.size(); i += 2) {
    const std::span<const RenderOption> table = RenderOptionTable();
    // Only the main name matches: "-n" is refused where the option also has "--iterations".
    if (std::none_of(table.begin(), table.end(), [&](const RenderOption& option) {
          return DecidesPicture(option) && MainName(option) == words[i];
        })) {
      throw std::invalid_argument("'" + words[i] + "' is not an option that decides the picture");
    }
    if (i + 1 == words.size()) throw std::invalid_argument(words[i] + " has no value");
    const std::string name = words[i].substr(words[i].find_first_not_of('-'));
    if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == name; })) {
      throw std::invalid_argument(words[i] + " is given twice");
    }
    pairs.emplace_back(name, words[i + 1]);
  }
  return pairs;
}

}  // namespace gyrel

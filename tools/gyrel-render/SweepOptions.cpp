/*
 * Reads the texts of a sweep and of a frame range into values, with nullopt for a wrong form.
 * ParseSweep leaves the size of START and END untested; CheckSweepText calls it and then adds that
 * test, so a text should pass the check before its values are used.
 */
#include "SweepOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "NumberText.h"
#include "SixByteNumber.h"

namespace gyrel {
namespace {

std::optional<int> WholeNumber(std::string_view text) {
  // Nine digits at most keep the value within a 32-bit int, so the result of from_chars needs no
  // look. Signs and spaces are refused as well.
  if (text.empty() || text.size() > 9 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; }))
    return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

std::optional<SweepRequest> ParseSweep(const std::string& text) {
  const std::size_t colon = text.find(':', 2);
  // The length is tested before any character is read; the shortest sweep is five long, as in
  // a=1:2.
  if (text.size() < 5 || text[1] != '=' || (text[0] != 'a' && text[0] != 'b' && text[0] != 'c') ||
      colon == std::string::npos)
    return std::nullopt;
  const std::optional<Extended> start = ParseExtended(std::string_view(text).substr(2, colon - 2), '.');
  const std::optional<Extended> end = ParseExtended(std::string_view(text).substr(colon + 1), '.');
  if (!start || !end) return std::nullopt;
  SweepRequest sweep;
  sweep.parameter = text[0];
  sweep.start = *start;
  sweep.end = *end;
  sweep.text = text;
  return sweep;
}

std::string CheckSweepText(const std::string& text) {
  const std::optional<SweepRequest> sweep = ParseSweep(text);
  if (!sweep) return "'" + text + "' is not PARAM=START:END with PARAM a, b or c";
  // Found for certain, since ParseSweep has accepted the text.
  const std::size_t colon = text.find(':', 2);
  if (!FitsSixBytes(sweep->start)) return "'" + text + "': START " + BeyondSixBytes(text.substr(2, colon - 2));
  if (!FitsSixBytes(sweep->end)) return "'" + text + "': END " + BeyondSixBytes(text.substr(colon + 1));
  return {};
}

std::optional<std::pair<int, int>> ParseFrameRange(const std::string& text) {
  // The first dash splits the text: 3-7 gives 3 and 7, while -1-5 has nothing before its dash and
  // is refused.
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::optional<int> first = WholeNumber(std::string_view(text).substr(0, dash));
  const std::optional<int> last = WholeNumber(std::string_view(text).substr(dash + 1));
  if (!first || !last || *first < 1 || *first > *last) return std::nullopt;
  return std::pair{*first, *last};
}

}  // namespace gyrel

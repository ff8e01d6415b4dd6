/*
 * Parses the single frame-number conversion of a file-name pattern and puts a number in its place.
 * ConversionOf does the parsing for all three public functions. CheckFramePattern turns its
 * failure into a message, while the other two dereference its result unchecked, so a pattern must
 * have passed CheckFramePattern first.
 */
#include "FramePattern.h"

#include <cctype>
#include <optional>

#include "QuotedFileName.h"

namespace gyrel {
namespace {

// Where the pattern's one conversion starts and ends; nullopt for none or
// for a % that is not one.
struct Conversion {
  // For "f-%05d.png", at is 2, end is 6 (one past the d), width is 5 and zeros is true. A plain %d
  // has width 0.
  std::size_t at, end;
  int width;
  bool zeros;
};

std::optional<Conversion> ConversionOf(const std::string& pattern) {
  std::optional<Conversion> found;
  for (std::size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at + 1)) {
    // Any second % fails, so %% is no way to write a literal one.
    if (found) return std::nullopt;
    std::size_t end = at + 1;
    const bool zeros = end < pattern.size() && pattern[end] == '0';
    if (zeros) ++end;
    const std::size_t digits = end;
    while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) != 0) ++end;
    // "%0d" is refused: a zero flag needs a width after it.
    if (zeros && end == digits) return std::nullopt;
    if (end - digits > 2 || end >= pattern.size() || pattern[end] != 'd') return std::nullopt;
    // One or two digits, read as such.
    const int width = end == digits ? 0 : std::stoi(pattern.substr(digits, end - digits));
    found = Conversion{at, end + 1, width, zeros};
  }
  return found;
}

}  // namespace

std::string CheckFramePattern(const std::string& pattern) {
  return ConversionOf(pattern) ? std::string()
                               : QuotedFileName(pattern) +
                                     " is no pattern of frame files: it needs "
                                     "one %d or %0Nd for the frame's number "
                                     "and no other %";
}

std::string FrameFileName(const std::string& pattern, int frame) {
  const Conversion conversion = *ConversionOf(pattern);
  std::string number = std::to_string(frame);
  // A number already wide enough stays whole: with %02d, 7 gives "07" and 123 gives "123". The
  // test also keeps the unsigned subtraction below from wrapping.
  if (static_cast<int>(number.size()) < conversion.width) {
    number.insert(0, conversion.width - number.size(), conversion.zeros ? '0' : ' ');
  }
  return pattern.substr(0, conversion.at) + number + pattern.substr(conversion.end);
}

std::pair<std::string, std::string> AroundFrameNumber(const std::string& pattern) {
  const Conversion conversion = *ConversionOf(pattern);
  return {pattern.substr(0, conversion.at), pattern.substr(conversion.end)};
}

}  // namespace gyrel

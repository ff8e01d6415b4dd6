/*
 * Reads the window of a picture, as a view in coordinates or a crop in shares, and maps aspect
 * names to values and back. Both kinds of window go through FourRising, which splits at the
 * commas, rounds to six bytes and tests the order; ParseCrop then adds the limits 0 and 1. The
 * Check functions call the parsers and return an empty text for a good value, otherwise the
 * message to show.
 */
#include "ViewOption.h"

#include <array>
#include <vector>

#include "FloatFailures.h"
#include "NumberText.h"
#include "SixByteNumber.h"

namespace gyrel {
namespace {

// AspectNamed and NameOf rely on this order: fill at 0, keep at 1.
constexpr std::array<std::string_view, 2> kAspectNames = {"fill", "keep"};

// Gives one field more than there are commas, empty ones included: "1,,2" makes three, and an
// empty text makes one. A stray comma therefore shows in the count or as a field that must read as
// a number.
std::vector<std::string> FieldsOf(const std::string &text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos;
       start = comma + 1) {
    fields.push_back(text.substr(start, comma - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

// Four numbers read as -a reads its number, each rounded to six bytes,
// the first below the second and the third below the fourth.
std::optional<std::array<Real6Value, 4>> FourRising(const std::string &text) {
  const std::vector<std::string> fields = FieldsOf(text);
  if (fields.size() != 4)
    return std::nullopt;
  std::array<Real6Value, 4> values;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::optional<Extended> value = ParseExtended(fields[i], '.');
    if (!value)
      return std::nullopt;
    try {
      values[i] = Real6Value(ToReal6(*value));
    } catch (const EOverflow &) {
      return std::nullopt;
    }
  }
  // Compared after rounding, so two numbers that differ as typed but round to the same six bytes
  // are refused, and no window has a width or height of zero.
  if (!(values[0].Value() < values[1].Value()) ||
      !(values[2].Value() < values[3].Value()))
    return std::nullopt;
  return values;
}

} // namespace

std::optional<OrbitBounds> ParseView(const std::string &text) {
  const std::optional<std::array<Real6Value, 4>> values = FourRising(text);
  if (!values)
    return std::nullopt;
  const auto &[xmin, xmax, ymin, ymax] = *values;
  return OrbitBounds{xmin, xmax, ymin, ymax};
}

std::optional<OrbitCrop> ParseCrop(const std::string &text) {
  const std::optional<std::array<Real6Value, 4>> values = FourRising(text);
  if (!values)
    return std::nullopt;
  const auto &[x0, x1, y0, y1] = *values;
  // The shares rise already: the outer two bound them.
  const Extended zero = 0, one = 1;
  if (!(x0.Value() >= zero && x1.Value() <= one && y0.Value() >= zero &&
        y1.Value() <= one))
    return std::nullopt;
  return OrbitCrop{x0, x1, y0, y1};
}

// A number too large for six bytes needs no message of its own here, since the limit of 1 already
// rules it out.
std::string CheckCrop(const std::string &text) {
  return ParseCrop(text) ? std::string()
                         : "'" + text +
                               "' is not a crop X0,X1,Y0,Y1: four shares "
                               "from 0 to 1, X0 below X1 and Y0 below Y1";
}

std::string CheckView(const std::string &text) {
  if (ParseView(text))
    return {};
  // A number that reads but has no six-byte real is named as such.
  const std::vector<std::string> fields = FieldsOf(text);
  // Looks for the cause again, as ParseView only says no: "0,1e39,0,1" is answered with 1e39
  // named, "1,0,0,1" with the general message below.
  if (fields.size() == 4) {
    for (const std::string &field : fields) {
      const std::optional<Extended> value = ParseExtended(field, '.');
      if (value && !FitsSixBytes(*value))
        return "'" + text + "': " + BeyondSixBytes(field);
    }
  }
  return "'" + text +
         "' is not a view XMIN,XMAX,YMIN,YMAX: four "
         "numbers, XMIN below XMAX and " +
         "YMIN below YMAX";
}

std::span<const std::string_view> AspectNames() { return kAspectNames; }

std::optional<Aspect> AspectNamed(std::string_view name) {
  if (name == kAspectNames[0])
    return Aspect::Fill;
  if (name == kAspectNames[1])
    return Aspect::Keep;
  return std::nullopt;
}

std::string_view NameOf(Aspect aspect) {
  // Whatever is not Keep is named "fill".
  return kAspectNames[aspect == Aspect::Keep ? 1 : 0];
}

} // namespace gyrel

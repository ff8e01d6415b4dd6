#include "ViewOption.h"

#include <array>
#include <vector>

#include "FloatFailures.h"
#include "NumberText.h"
#include "SixByteNumber.h"

namespace gyrel {
namespace {

constexpr std::array<std::string_view, 2> kAspectNames = {"fill", "keep"};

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

} // namespace

std::optional<OrbitBounds> ParseView(const std::string &text) {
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
  if (!(values[0].Value() < values[1].Value()) ||
      !(values[2].Value() < values[3].Value()))
    return std::nullopt;
  return OrbitBounds{values[0], values[1], values[2], values[3]};
}

std::string CheckView(const std::string &text) {
  if (ParseView(text))
    return {};
  // A number that reads but has no six-byte real is named as such.
  const std::vector<std::string> fields = FieldsOf(text);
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
  return kAspectNames[aspect == Aspect::Keep ? 1 : 0];
}

} // namespace gyrel

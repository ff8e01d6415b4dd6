/*
 * Joins the engine's number formatting and parsing to QString, asking for the locale's separator
 * at each call.
 */
#include "ExtendedTexts.h"

#include <optional>
#include <string>

#include "Failures.h"
#include "LocaleNumbers.h"
#include "NumberText.h"

QString FloatToStrFixed(long double value, int digits) {
  return QString::fromStdString(gyrel::FormatFixed(value, digits, DecimalSeparator()));
}

gyrel::Extended StrToFloat(const QString& text) {
  const std::string utf8 = text.toStdString();
  const std::optional<gyrel::Extended> value = gyrel::ParseExtended(utf8, DecimalSeparator());
  // ParseExtended reports bad text by an empty optional; Redraw's handler relies on the exception.
  if (!value) throw EConvertError("'" + utf8 + "' is not a valid floating point value");
  return *value;
}

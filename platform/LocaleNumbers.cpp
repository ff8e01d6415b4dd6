#include "LocaleNumbers.h"

#include <QLocale>

#include "Failures.h"
#include "NumberText.h"

char DecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.size() == 1 && point[0].unicode() < 0x80) return static_cast<char>(point[0].unicode());
  return '.';
}

QString FloatToStrFixed(long double value, int digits) {
  return QString::fromStdString(gyrel::FormatFixed(value, digits, DecimalSeparator()));
}

gyrel::Extended StrToFloat(const QString& text) {
  const std::string utf8 = text.toStdString();
  const std::optional<gyrel::Extended> value = gyrel::ParseExtended(utf8, DecimalSeparator());
  if (!value) throw EConvertError("'" + utf8 + "' is not a valid floating point value");
  return *value;
}

QString IntToStr(int value) { return QString::number(value); }

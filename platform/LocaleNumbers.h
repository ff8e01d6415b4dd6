#pragma once
// Numbers as the user reads and types them: the decimal separator is the one
// of the user's locale (LC_ALL, LC_NUMERIC, LANG, as Qt reads them).

#include <QString>

#include "Extended.h"

// The locale's decimal separator, or "." where it is not a single ASCII
// character.
char DecimalSeparator();

// Fixed-point text with `digits` digits after the separator: 1.5 with one
// digit is "1.5", or "1,5" where the separator is a comma.
QString FloatToStrFixed(long double value, int digits);

// The extended value of a number text, in the grammar of
// gyrel::ParseExtended with the locale's separator. Throws EConvertError
// for any other text.
gyrel::Extended StrToFloat(const QString& text);

QString IntToStr(int value);

#pragma once
// The engine's extended numbers as the user reads and types them, with the
// locale's decimal separator. Here rather than beside the separator in the
// platform layer, because the number type is the engine's.

#include <QString>

#include "Extended.h"

// Fixed-point text with `digits` digits after the separator: 1.5 with one
// digit is "1.5", or "1,5" where the separator is a comma.
QString FloatToStrFixed(long double value, int digits);

// The extended value of a number text, in the grammar of
// gyrel::ParseExtended with the locale's separator. Throws EConvertError
// for any other text.
gyrel::Extended StrToFloat(const QString& text);

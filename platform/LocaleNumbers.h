#pragma once
// Numbers as the user reads and types them: the decimal separator is the one
// of the user's locale (LC_ALL, LC_NUMERIC, LANG, as Qt reads them).

#include <QString>

// The locale's decimal separator, or "." where it is not a single ASCII
// character.
char DecimalSeparator();

QString IntToStr(int value);

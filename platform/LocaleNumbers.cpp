/*
 * Asks Qt's system locale on each call; IntToStr ignores it and writes no group separators.
 */
#include "LocaleNumbers.h"

#include <QLocale>

char DecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  if (point.size() == 1 && point[0].unicode() < 0x80) return static_cast<char>(point[0].unicode());
  return '.';
}

QString IntToStr(int value) { return QString::number(value); }

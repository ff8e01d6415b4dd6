/*
 * Compares the last UTF-16 unit with "."; an empty text stays empty.
 */
#include "FailureReport.h"

QString ReportText(const QString& failureText) {
  if (!failureText.isEmpty() && failureText.back() > QChar(u'.')) return failureText + u'.';
  return failureText;
}

#pragma once
// The text of the default failure report.

#include <QString>

// The failure's text, with a full stop added when its last character comes
// after "." in character order: none after ".", ",", "-", " ", ")" or "!",
// one after a letter, a digit or "?".
QString ReportText(const QString& failureText);

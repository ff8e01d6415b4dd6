// The default failure report's full stop.

#include <gtest/gtest.h>

#include <ostream>

#include "FailureReport.h"

namespace {

struct Ending {
  const char* text;
  const char* reported;
};

// GoogleTest finds this overload by the argument's type, so a failing case is named by its texts.
void PrintTo(const Ending& c, std::ostream* out) {
  *out << "{\"" << c.text << "\" reported as \"" << c.reported << "\"}";
}

class FullStopTest : public ::testing::TestWithParam<Ending> {};

// The rule compares the last character's code with that of the full stop, 0x2E. A comma, hyphen,
// space, bracket or exclamation mark lies below it and gets nothing added, while the slash, 0x2F,
// already gets one. Empty text stays empty.
TEST_P(FullStopTest, IsAddedOnlyAfterCharactersBeyondTheFullStop) {
  EXPECT_EQ(ReportText(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, FullStopTest,
    ::testing::Values(Ending{"Done.", "Done."}, Ending{"Done,", "Done,"}, Ending{"Done-", "Done-"},
                      Ending{"Done ", "Done "}, Ending{"Done)", "Done)"}, Ending{"Done!", "Done!"},
                      Ending{"Floating point overflow", "Floating point overflow."},
                      Ending{"Floating point division by zero", "Floating point division by zero."},
                      Ending{"Number 7", "Number 7."}, Ending{"Number 0", "Number 0."},
                      Ending{"Really?", "Really?."}, Ending{"Done/", "Done/."}, Ending{"Ошибка", "Ошибка."},
                      Ending{"", ""}));

}  // namespace

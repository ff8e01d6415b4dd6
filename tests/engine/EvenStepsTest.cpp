// Evenly spaced values, as a sweep's frames take them: from the start to
// the end exactly, evenly between, in the engine's arithmetic whatever the
// caller's.

#include "EvenSteps.h"

#include <gtest/gtest.h>

#include <vector>

#include "CallersControlWord.h"
#include "NumberText.h"
#include "Real6Values.h"
#include "ThrownText.h"

namespace gyrel {
namespace {

Extended Read(const char* text) { return *ParseExtended(text, '.'); }

TEST(EvenStep, RunsFromTheStartToTheEnd) {
  const Extended start = Read("-0.3"), end = Read("1e-3");
  for (const int steps : {2, 3, 100, 997}) {
    EXPECT_EQ(EvenStep(start, end, 1, steps), ToReal6(start)) << steps << " steps";
    EXPECT_EQ(EvenStep(start, end, steps, steps), ToReal6(end)) << steps << " steps";
  }
  // Backwards too, and across zero.
  EXPECT_EQ(EvenStep(Read("2.5"), Read("-7"), 1, 4), ToReal6(Read("2.5")));
  EXPECT_EQ(EvenStep(Read("2.5"), Read("-7"), 4, 4), ToReal6(Read("-7")));
}

// -0.3 + 0.301 * 2 / 4, and values that are whole: no error to hide in.
TEST(EvenStep, StepsAreEvenFractionsOfTheWay) {
  EXPECT_EQ(EvenStep(Read("-0.3"), Read("1e-3"), 3, 5), ToReal6(Read("-0.1495")));
  for (int step = 1; step <= 11; ++step) {
    EXPECT_EQ(EvenStep(Read("10"), Read("-10"), step, 11), ToReal6(Extended(std::int64_t{12 - 2 * step}))) << step;
  }
}

TEST(EvenStep, OneStepOrNoneIsTheStart) {
  for (const int steps : {1, 0, -4}) {
    EXPECT_EQ(EvenStep(Read("0.7"), Read("9"), 1, steps), ToReal6(Read("0.7"))) << steps << " steps";
  }
}

TEST(EvenStep, BeyondSixBytesIsAnOverflow) {
  EXPECT_THROW(EvenStep(Read("1"), Read("1e39"), 2, 2), EOverflow);
  EXPECT_THROW(EvenStep(Read("1e39"), Read("1"), 1, 1), EOverflow);
}

#if defined(__x86_64__) || defined(__i386__)
// Many of 997 steps lie close enough to a six-byte rounding boundary that
// another rounding or precision of the caller's would move them.
TEST(EvenStep, TakesTheEnginesArithmeticWhateverTheCallers) {
  const Extended start = Read("-0.3"), end = Read("1e-3");
  constexpr int kSteps = 997;
  std::vector<Real6> expected;
  for (int step = 1; step <= kSteps; ++step) expected.push_back(EvenStep(start, end, step, kSteps));
  for (const std::uint16_t word : {kRoundingUp, kRoundingDown, kDoublePrecisionTowardsZero}) {
    const CallersControlWord callers(word);
    for (int step = 1; step <= kSteps; ++step) {
      ASSERT_EQ(EvenStep(start, end, step, kSteps), expected[static_cast<std::size_t>(step - 1)])
          << "control word " << std::hex << word << std::dec << ", step " << step;
    }
    EXPECT_EQ(CallersControlWord::Current(), word) << "the caller's control word was not given back";
  }
}
#endif

}  // namespace
}  // namespace gyrel

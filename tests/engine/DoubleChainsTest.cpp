// The chains the engine decides in doubles, against the extended
// arithmetic operation by operation: the portable one on every target, and
// the x87 itself where there is one. Wherever a chain decides,
// its result must be the extended one's bit for bit, and where the extended
// chain fails a chain must leave it undecided. The operands aim at what is
// hardest: halfway points of the six-byte rounding (exact, and within a few
// 64-bit units either side), halfway points of the pixel rounding, results
// at the ends of the six-byte range and beyond, zeros and signs; and at
// orbits as the engine meets them. Nothing here where the build has no
// chains (doubles computed wider than double).

#include "DoubleChains.h"
#ifdef GYREL_DOUBLE_CHAINS

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Extended.h"
#include "ExtendedChains.h"
#include "PixelMapping.h"
#include "PortableExtended.h"
#include "Real6Values.h"

namespace gyrel {
namespace {

std::string Hex(double d) {
  char text[40];
  std::snprintf(text, sizeof text, "%a", d);
  return text;
}

// How many of a family's chains were decided, and the first few
// disagreements with the extended arithmetic.
struct Tally {
  int decided = 0, total = 0, failures = 0;
  void Take(bool chainDecided, bool same, const std::function<std::string()>& describe) {
    ++total;
    if (!chainDecided) return;
    ++decided;
    if (same || ++failures > 5) return;
    ADD_FAILURE() << describe();
  }
};

bool SameBits(double fast, std::optional<double> extended) {
  return extended && std::bit_cast<std::uint64_t>(fast) == std::bit_cast<std::uint64_t>(*extended);
}

// Runs each chain of both arithmetics on the same operands.
template <class E>
struct Checker {
  Tally stepX, stepY, pixel;
  void StepX(double x, double y, double b, double c) {
    double fast = 0;
    const bool decided = double_chains::StepX(x, y, b, c, fast);
    stepX.Take(decided, decided && SameBits(fast, ExtendedChains<E>::StepX(x, y, b, c)), [&] {
      return "StepX(" + Hex(x) + ", " + Hex(y) + ", " + Hex(b) + ", " + Hex(c) + ") decided " + Hex(fast);
    });
  }
  void StepY(double a, double x) {
    double fast = 0;
    const bool decided = double_chains::StepY(a, x, fast);
    stepY.Take(decided, decided && SameBits(fast, ExtendedChains<E>::StepY(a, x)),
               [&] { return "StepY(" + Hex(a) + ", " + Hex(x) + ") decided " + Hex(fast); });
  }
  void PixelOffset(double v, double min, double scale) {
    int fast = 0;
    const bool decided = double_chains::PixelOffset(v, min, scale, fast);
    const std::optional<int> extended = ExtendedChains<E>::PixelOffset(v, min, scale);
    pixel.Take(decided, decided && extended == fast, [&] {
      return "PixelOffset(" + Hex(v) + ", " + Hex(min) + ", " + Hex(scale) + ") decided " + std::to_string(fast);
    });
  }
};

// Six-byte reals as doubles, with significands shaped into runs of ones,
// few significant bits and single bits, any sign, and exponents in a range.
class SixByteOperands {
 public:
  explicit SixByteOperands(std::uint32_t seed) : random_(seed) {}

  double Any(int lowExponent, int highExponent) {
    return Signed(WithExponent(static_cast<int>(Below(highExponent - lowExponent + 1)) + lowExponent));
  }
  double WithExponent(int exponent) {
    std::uint64_t significand = random_() >> 24 | std::uint64_t{1} << 39;  // 40 bits
    const std::uint64_t mask = (std::uint64_t{1} << Below(40)) - 1;
    switch (Below(5)) {
      case 0: significand &= ~mask; break;
      case 1: significand |= mask; break;
      case 2: significand = (significand & ~mask) | ((mask + 1) >> 1); break;
      default: break;
    }
    return std::ldexp(static_cast<double>(significand), exponent - 39);
  }
  double Signed(double magnitude) { return random_() & 1 ? -magnitude : magnitude; }
  std::uint64_t Below(std::uint64_t bound) { return random_() % bound; }
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low + 1)));
  }
  int Exponent(int low, int high) { return static_cast<int>(Between(low, high)); }
  double PowerOfTwo(int low, int high) { return std::ldexp(1.0, Exponent(low, high)); }

 private:
  std::mt19937_64 random_;
};

PortableExtended P(double d) { return PortableExtended(d); }

// The step's x, y -+ sqrt(|x b - c|), the way the x87 computes it before
// its store: to a 64-bit significand.
PortableExtended UnstoredStepX(double x, double y, double b, double c) {
  const PortableExtended t = Sqrt(Abs(P(x) * P(b) - P(c)));
  return x > 0 ? P(y) - t : P(y) + t;
}

// Operands drawn for one chain, and how many of them it must decide: most
// of the ordinary ones, some of every family. The families that aim at
// halfway points must also leave some undecided.
template <class E>
struct Family {
  const char* name;
  std::function<void(Checker<E>&)> draw;
  Tally Checker<E>::*tally;
  double leastDecided;
  bool leavesSomeUndecided;
  int draws = 20000;
};

template <class E>
void CheckFamilies(const std::vector<Family<E>>& families) {
  for (const Family<E>& family : families) {
    SCOPED_TRACE(family.name);
    Checker<E> checker;
    for (int i = 0; i < family.draws; ++i) family.draw(checker);
    const Tally& t = checker.*family.tally;
    EXPECT_GE(t.decided, family.leastDecided * t.total) << t.decided << " of " << t.total << " decided";
    if (family.leavesSomeUndecided) {
      EXPECT_LT(t.decided, t.total) << "every one decided";
    }
  }
}

template <class E>
void StepXFamilies() {
  SixByteOperands o(1);
  // c a few units of x b's last bit from it, or from x b times 1 + 2^-j.
  const auto cancelling = [&o](double x, double b) {
    const double units = static_cast<double>(o.Between(-99, 99));
    return SixByte(P(x) * P(b) * (P(1) + P(units * o.PowerOfTwo(-60, -20))));
  };
  const auto tally = &Checker<E>::stepX;
  CheckFamilies<E>(
      {
          {"ordinary", [&](Checker<E>& c) { c.StepX(o.Any(-20, 20), o.Any(-20, 20), o.Any(-20, 20), o.Any(-20, 20)); },
           tally, 0.99, false},
          {"the whole range, overflows and underflows included",
           [&](Checker<E>& c) { c.StepX(o.Any(-128, 126), o.Any(-128, 126), o.Any(-128, 126), o.Any(-128, 126)); },
           tally, 0.9, false},
          {"cancellation: a root far below the products",
           [&](Checker<E>& c) {
             const double x = o.Any(-10, 10), b = o.Any(-10, 10);
             c.StepX(x, o.Any(-25, 5), b, cancelling(x, b));
           },
           tally, 0.02, false},
          // Roots T0 = m 2^-40 exactly (x b - c = T0^2, x = +-2^j): y -+ T0
          // is an exact six-byte halfway point for odd m. k units beside
          // T0^2 (k up to 2^20) move the root off it by k 2^-80 / (2 T0):
          // from within a 64-bit unit to far beyond the doubles' error.
          {"six-byte ties and near ties",
           [&](Checker<E>& c) {
             const std::uint64_t m = o.Below(std::uint64_t{1} << 18) | std::uint64_t{1} << 18;
             const std::int64_t k = o.Between(-1, 1) << o.Below(21);
             const double base = static_cast<double>(o.Below(std::uint64_t{1} << 38));
             const int j = static_cast<int>(o.Between(-10, 10));
             const double x = o.Signed(std::ldexp(1.0, j));
             const double square = base + static_cast<double>(m * m) + static_cast<double>(k);  // below 2^40
             const double b = std::copysign(std::ldexp(square, -80 - j), x);
             const double y = o.Signed(1 + std::ldexp(static_cast<double>(o.Below(std::uint64_t{1} << 38)), -39));
             c.StepX(x, y, b, std::ldexp(base, -80));  // all exact
           },
           tally, 0.3, true},
          // Steps whose x87 sum lies within 2^15 units of its 64 bits of a
          // six-byte halfway point (about 2^-49 of it), picked from
          // ordinary and cancelling operands with roots as large as y.
          {"near six-byte halfway points",
           [&](Checker<E>& c) {
             for (;;) {
               const double x = o.Any(-4, 4), b = o.Any(-4, 4), y = o.Any(-3, 3);
               const double cc = o.Below(2) ? o.Any(-4, 4) : cancelling(x, b);
               const std::uint64_t low = UnstoredStepX(x, y, b, cc).Significand() & 0xFFFFFF;
               if (low + (1 << 15) - 0x800000 >= (1 << 16)) continue;
               c.StepX(x, y, b, cc);
               return;
             }
           },
           tally, 0.1, true, 2000},
          // Sums by the top and the bottom of the six-byte range: y there
          // and a small root, or roots of huge or tiny products.
          {"results at the ends of the range",
           [&](Checker<E>& c) {
             const int top = static_cast<int>(o.Between(124, 126)), bottom = static_cast<int>(o.Between(-128, -126));
             c.StepX(o.Any(-5, 5), o.Signed(o.WithExponent(o.Below(2) ? top : bottom)), o.Any(-5, 5), o.Any(-5, 5));
             c.StepX(o.Any(120, 126), o.Any(-128, 126), o.Any(120, 126), o.Any(-10, 10));
             c.StepX(o.Any(-128, -120), o.Any(-128, -120), o.Any(-128, -120), o.Any(-128, -120));
           },
           tally, 0.3, true},
          {"zeros",
           [&](Checker<E>& c) {
             double v[4] = {o.Any(-20, 20), o.Any(-20, 20), o.Any(-20, 20), o.Any(-20, 20)};
             v[o.Below(4)] = 0;
             if (o.Below(2)) v[o.Below(4)] = 0;
             c.StepX(v[0], v[1], v[2], v[3]);
           },
           tally, 0.3, true},
      });
}

template <class E>
void StepYFamilies() {
  SixByteOperands o(2);
  const auto tally = &Checker<E>::stepY;
  CheckFamilies<E>(
      {
          {"ordinary", [&](Checker<E>& c) { c.StepY(o.Any(-20, 20), o.Any(-20, 20)); }, tally, 0.99, false},
          {"the whole range", [&](Checker<E>& c) { c.StepY(o.Any(-128, 126), o.Any(-128, 126)); }, tally, 0.9, false},
          // Differences of 41 significant bits, exact ties, and of many more.
          {"close operands",
           [&](Checker<E>& c) {
             const double a = o.Any(-20, 20);
             c.StepY(a, SixByte(P(a) * (P(1) + P(o.Signed(std::ldexp(1.0, -static_cast<int>(o.Between(1, 40))))))));
           },
           tally, 0.99, false},
          // x about half a unit of a's last bit, 2^(e - 40) (1 + m 2^-39):
          // a - x is a double halfway point with the rest of it, m units of
          // 2^(e - 79), below, at or beyond half a 64-bit unit (m = 2^15).
          {"half a unit apart",
           [&](Checker<E>& c) {
             const int exponent = static_cast<int>(o.Between(-20, 20));
             const double whole = o.WithExponent(exponent);
             const std::int64_t m = o.Below(2) ? o.Between(-(1 << 16), 1 << 16) : (1 << 15) + o.Between(-1, 1);
             const double half = std::ldexp(1 + std::ldexp(o.Signed(static_cast<double>(m)), -39), exponent - 40);
             c.StepY(o.Signed(whole), o.Signed(half));
           },
           tally, 0.99, false},
          {"the ends of the range",
           [&](Checker<E>& c) {
             c.StepY(o.Any(120, 126), o.Any(120, 126));
             c.StepY(o.Any(-128, -122), o.Any(-128, -122));
           },
           tally, 0.3, true},
          {"zeros",
           [&](Checker<E>& c) {
             const double a = o.Any(-20, 20);
             c.StepY(a, a);
             c.StepY(a, 0);
             c.StepY(0, a);
           },
           tally, 0.6, true},
      });
}

template <class E>
void PixelOffsetFamilies() {
  SixByteOperands o(3);
  const auto tally = &Checker<E>::pixel;
  CheckFamilies<E>(
      {
          {"ordinary", [&](Checker<E>& c) { c.PixelOffset(o.Any(-10, 10), o.Any(-10, 10), std::fabs(o.Any(0, 12))); },
           tally, 0.99, false},
          // v - min = (k + 1/2) / 2^j exactly, and a unit of v either side.
          {"halves",
           [&](Checker<E>& c) {
             const double min = o.Any(-10, 10);
             const int j = static_cast<int>(o.Between(0, 12));
             const double v = SixByte(P(min) + P(std::ldexp(static_cast<double>(o.Between(-4000, 4000)) + 0.5, -j)));
             const double unit = std::ldexp(std::fabs(v), -39);
             for (const double offset : {-unit, 0.0, unit}) c.PixelOffset(SixByte(v + offset), min, std::ldexp(1.0, j));
           },
           tally, 0.3, true},
          // v s within 2^-41 of k + 1/2, and min the rest over s, give or
          // take 2^-5 to 2^-30 of it: an inexact difference whose product
          // lies that much closer to the half, beside the doubles' error.
          {"near halves",
           [&](Checker<E>& c) {
             const double s = std::fabs(o.Any(0, 8));
             const double target = static_cast<double>(o.Between(-(1 << 15), 1 << 15)) + 0.5;
             const double v = SixByte(P(target) / P(s));
             const PortableExtended rest = P(v) * P(s) - P(target);
             const double near = 1 + o.Signed(std::ldexp(1.0, -static_cast<int>(o.Between(5, 30))));
             c.PixelOffset(v, SixByte(rest / P(s) * P(near)), s);
           },
           tally, 0.05, true},
          {"near and beyond the ends of the 32-bit range",
           [&](Checker<E>& c) { c.PixelOffset(o.Any(25, 33), o.Any(-5, 5), o.PowerOfTwo(0, 4)); },
           tally, 0.05, true},
          {"zero",
           [&](Checker<E>& c) {
             const double v = o.Any(-10, 10);
             c.PixelOffset(v, v, std::fabs(o.Any(-10, 10)));
           },
           tally, 1.0, false},
      });
}

// Orbits as the engine follows them, stepped in the portable arithmetic,
// and their pixels: nearly every step decided.
template <class E>
void Orbits() {
  const double params[][3] = {{1.5, 1.5, 1.5}, {-1.1, 0.2, 2},        {0.4, 1, 0},            {2.7, 0.31, -1.9},
                              {7, 0.01, 3},    {1e-30, 3e-20, 1e-35}, {0.1, 3.3333333333, 1}, {-200, 0.1, -80}};
  Checker<E> checker;
  for (const auto& p : params) {
    const double a = SixByte(p[0]), b = SixByte(p[1]), c = SixByte(p[2]);
    double x = 0, y = 0;
    for (int i = 0; i < 20000; ++i) {
      checker.StepX(x, y, b, c);
      checker.StepY(a, x);
      checker.PixelOffset(x, -20, 30);
      const std::optional<double> xn = ExtendedChains<PortableExtended>::StepX(x, y, b, c);
      const std::optional<double> yn = ExtendedChains<PortableExtended>::StepY(a, x);
      ASSERT_TRUE(xn && yn);
      x = *xn;
      y = *yn;
    }
  }
  for (const Tally* t : {&checker.stepX, &checker.stepY, &checker.pixel}) {
    EXPECT_GE(t->decided, 0.99 * t->total) << t->decided << " of " << t->total << " decided";
  }
}

TEST(DoubleChains, StepXAgreesWithThePortableArithmetic) { StepXFamilies<PortableExtended>(); }
TEST(DoubleChains, StepYAgreesWithThePortableArithmetic) { StepYFamilies<PortableExtended>(); }
TEST(DoubleChains, PixelOffsetAgreesWithThePortableArithmetic) { PixelOffsetFamilies<PortableExtended>(); }
TEST(DoubleChains, OrbitsAgreeWithThePortableArithmetic) { Orbits<PortableExtended>(); }

// The caller's rounding direction for the lifetime of the object: set as
// <cfenv> sets it (for the doubles and the x87 alike), or where the SSE
// unit computes the doubles, in its own control register alone.
class CallersRounding {
 public:
  CallersRounding(int mode, bool sseAlone) : mode_(mode), saved_(std::fegetround()) {
#ifdef GYREL_DOUBLES_ON_SSE
    savedMxcsr_ = _mm_getcsr();
    if (sseAlone) {
      _mm_setcsr((savedMxcsr_ & ~0x6000u) | SseRounding(mode));
      return;
    }
#endif
    EXPECT_FALSE(sseAlone) << "no SSE unit here";
    std::fesetround(mode);
  }
  ~CallersRounding() {
    std::fesetround(saved_);
#ifdef GYREL_DOUBLES_ON_SSE
    _mm_setcsr(savedMxcsr_);
#endif
  }
  CallersRounding(const CallersRounding&) = delete;
  CallersRounding& operator=(const CallersRounding&) = delete;

  // Whether the doubles round in the caller's direction (as they must
  // again once the engine is done).
  bool InForce() const {
    volatile double one = 1, tiny = 0x1p-60;
    const double sum = one + tiny, difference = one - tiny;
    const int seen = sum > 1 ? FE_UPWARD : difference < 1 ? (-one - tiny < -1 ? FE_DOWNWARD : FE_TOWARDZERO)
                                                          : FE_TONEAREST;
    return seen == mode_;
  }

 private:
#ifdef GYREL_DOUBLES_ON_SSE
  static unsigned SseRounding(int mode) {
    return mode == FE_DOWNWARD ? 0x2000u : mode == FE_UPWARD ? 0x4000u : mode == FE_TOWARDZERO ? 0x6000u : 0u;
  }
  unsigned savedMxcsr_ = 0;
#endif
  int mode_, saved_;
};

struct RoundingCase {
  const char* name;
  int mode;
  bool sseAlone;
};

void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.name; }

class UnderTheCallersRounding : public testing::TestWithParam<RoundingCase> {};

// The chains assume rounding to nearest (their exact sums need it): the
// engine's settings give them that whatever the caller has set, and give
// the caller's back.
TEST_P(UnderTheCallersRounding, TheEnginesSettingsHoldTheChainsToTheExtended) {
  const CallersRounding callers(GetParam().mode, GetParam().sseAlone);
  ASSERT_TRUE(callers.InForce());
  {
    const ExtendedPrecision precision;
    StepXFamilies<PortableExtended>();
    StepYFamilies<PortableExtended>();
    PixelOffsetFamilies<PortableExtended>();
  }
  EXPECT_TRUE(callers.InForce()) << "the caller's rounding was not given back";
}

const RoundingCase kRoundingCases[] = {
    {"Upwards", FE_UPWARD, false},
    {"Downwards", FE_DOWNWARD, false},
    {"TowardsZero", FE_TOWARDZERO, false},
#ifdef GYREL_DOUBLES_ON_SSE
    {"UpwardsInTheSseUnitAlone", FE_UPWARD, true},
#endif
};
INSTANTIATE_TEST_SUITE_P(Table, UnderTheCallersRounding, testing::ValuesIn(kRoundingCases),
                         [](const testing::TestParamInfo<RoundingCase>& info) { return std::string(info.param.name); });

// The engine's step and mapping, decided in doubles where they can,
// against the same operation by operation in the build's own extended
// arithmetic (the x87's or the portable one): along orbits (whose
// undecided steps take the extended path) and with scales that send points
// beyond the 32-bit range, where both must fail alike.
TEST(DoubleChains, TheEnginesStepAndMappingAreTheExtendedOnes) {
  const ExtendedPrecision precision;
  const double params[][3] = {{1.5, 1.5, 1.5}, {0.4, 1, 0}, {-200, 0.1, -80}, {1e-30, 3e-20, 1e-35}};
  for (const auto& p : params) {
    const MapOperands operands({ToReal6(P(p[0])), ToReal6(P(p[1])), ToReal6(P(p[2]))});
    const PixelMapping mapping{-20, -20, SixByte(0x1p26), 30, 640, 480};
    OrbitPoint point;
    for (int i = 0; i < 20000; ++i) {
      const OrbitPoint next = OrbitStep(point.x, point.y, operands);
      const OrbitPoint expected = OrbitStepInExtended(point.x, point.y, operands);
      ASSERT_EQ(next.x.Bytes(), expected.x.Bytes()) << "step " << i;
      ASSERT_EQ(next.y.Bytes(), expected.y.Bytes()) << "step " << i;
      point = next;
      const auto position = Outcome([&] { const Position at = mapping.Map(point); return std::pair(at.px, at.py); });
      const auto expectedPosition =
          Outcome([&] { const Position at = mapping.MapInExtended(point); return std::pair(at.px, at.py); });
      ASSERT_EQ(position, expectedPosition) << "step " << i;
    }
  }
}

#ifdef GYREL_HAS_X87
TEST(DoubleChains, StepXAgreesWithTheX87) {
  const native::X87Precision precision;
  StepXFamilies<NativeExtended>();
}
TEST(DoubleChains, StepYAgreesWithTheX87) {
  const native::X87Precision precision;
  StepYFamilies<NativeExtended>();
}
TEST(DoubleChains, PixelOffsetAgreesWithTheX87) {
  const native::X87Precision precision;
  PixelOffsetFamilies<NativeExtended>();
}
TEST(DoubleChains, OrbitsAgreeWithTheX87) {
  const native::X87Precision precision;
  Orbits<NativeExtended>();
}
#endif

}  // namespace
}  // namespace gyrel
#endif  // GYREL_DOUBLE_CHAINS

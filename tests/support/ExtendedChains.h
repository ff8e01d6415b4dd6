#pragma once
// The chains the engine decides in doubles (the orbit step's two stores and the
// pixel of a coordinate), computed operation by operation in an extended
// arithmetic as the engine's step and mapping compute them there: what the fast
// chains are held to, by the tests and the fuzzer alike.

#include <optional>

#include "Extended.h"
#include "MathOutcome.h"
#include "PortableExtended.h"

namespace gyrel {

// A six-byte result as a double: exact.
inline double AsDouble(PortableExtended e) { return DoubleOf(ToReal6(e)); }
#ifdef GYREL_HAS_X87
inline double AsDouble(NativeExtended e) { return static_cast<double>(e); }
#endif

// A value rounded to six bytes as a store rounds it, exactly as a double;
// 0 where the store fails.
inline double SixByte(PortableExtended e) {
  return Outcome([&] { return AsDouble(RoundedToReal6(e)); }).value_or(0);
}
inline double SixByte(double d) { return SixByte(PortableExtended(d)); }

// The chains in the extended arithmetic E.
template <class E>
struct ExtendedChains {
  static std::optional<double> StepX(double x, double y, double b, double c) {
#ifdef GYREL_HAS_X87
    // The x87's operations beside the portable ones (found through their
    // arguments), whichever the build's Extended is.
    using native::Abs, native::RoundedToReal6, native::Sqrt;
#endif
    return Outcome([&] {
      const E t = Sqrt(Abs(E(x) * E(b) - E(c)));
      const E xn = x > 0 ? E(y) - t : x < 0 ? E(y) + t : E(y);
      return AsDouble(RoundedToReal6(xn));
    });
  }
  static std::optional<double> StepY(double a, double x) {
#ifdef GYREL_HAS_X87
    using native::RoundedToReal6;
#endif
    return Outcome([&] { return AsDouble(RoundedToReal6(E(a) - E(x))); });
  }
  static std::optional<int> PixelOffset(double v, double min, double scale) {
#ifdef GYREL_HAS_X87
    using native::RoundToInt;
#endif
    return Outcome([&] { return static_cast<int>(RoundToInt((E(v) - E(min)) * E(scale))); });
  }
};

}  // namespace gyrel

#pragma once
// Rounding to nearest for the doubles of the hot chains (DoubleChains.h),
// whatever direction the caller has set: their bounds, and the exact sums
// they form, hold for rounding to nearest alone.

#if defined(__x86_64__) || defined(__SSE2_MATH__)
#define GYREL_DOUBLES_ON_SSE 1
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace gyrel {

// Sets the doubles' rounding to nearest for the lifetime of the object, on
// the thread that makes it, and gives the caller's back on destruction.
class NearestDoubleRounding {
 public:
  NearestDoubleRounding() noexcept : saved_(Current()) { Set(ToNearest(saved_)); }
  ~NearestDoubleRounding() { Set(saved_); }
  NearestDoubleRounding(const NearestDoubleRounding&) = delete;
  NearestDoubleRounding& operator=(const NearestDoubleRounding&) = delete;

 private:
#ifdef GYREL_DOUBLES_ON_SSE
  // The SSE unit computes the doubles; its control register MXCSR is apart
  // from the x87's control word (X87Precision), which <cfenv> reads on x86.
  using Settings = unsigned;
  static Settings Current() noexcept { return _mm_getcsr(); }
  static Settings ToNearest(Settings mxcsr) noexcept { return mxcsr & ~0x6000u; }  // RC, bits 13-14: 00
  static void Set(Settings mxcsr) noexcept { _mm_setcsr(mxcsr); }
#else
  using Settings = int;
  static Settings Current() noexcept { return std::fegetround(); }
  static Settings ToNearest(Settings) noexcept { return FE_TONEAREST; }
  static void Set(Settings mode) noexcept { std::fesetround(mode); }
#endif
  Settings saved_;
};

}  // namespace gyrel

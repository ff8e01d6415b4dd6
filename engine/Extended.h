#pragma once
// The engine's extended-precision arithmetic, in one place: the number type
// every computation of the engine runs in, and the few primitives it needs
// beyond + - * / and comparisons. Engine code uses nothing else, so that
// the arithmetic underneath can change without touching the passes.
//
// Two implementations give the same bits: the x87's 80-bit format itself
// (long double on x86, a 64-bit significand rounding to nearest-even once
// X87Precision is in force), below as gyrel::native, and PortableExtended,
// the same arithmetic in integer C++ for every other machine. The build
// chooses one (GYREL_ARITHMETIC, see the top CMakeLists.txt); on x86 the
// other stays available for comparison.

#include <cstdint>
#include <cstring>
#include <limits>

#include "DoubleChains.h"
#include "FloatFailures.h"
#include "NearestDoubleRounding.h"
#include "PortableExtended.h"
#include "Real6.h"

#ifdef __FAST_MATH__
#error "Gyrel's engine must not be built with -ffast-math: it relies on exact IEEE rounding."
#endif
#if defined(__x86_64__) || defined(__i386__)
#define GYREL_HAS_X87 1
#elif !defined(GYREL_PORTABLE_ARITHMETIC)
#error "Native extended arithmetic needs the x87 of x86 processors; configure with -DGYREL_ARITHMETIC=portable."
#endif

#ifdef GYREL_HAS_X87
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 format with a 64-bit significand");

namespace gyrel {
namespace native {

using Extended = long double;

// Sets the x87 control word for the engine's arithmetic for the lifetime of
// the object: 64-bit precision, rounding to nearest-even, every exception
// masked (the engine checks its failures itself). The previous control word
// comes back on destruction, also when a failure unwinds.
class X87Precision {
 public:
  X87Precision() noexcept {
    asm volatile("fnstcw %0" : "=m"(saved_));
    const std::uint16_t engine = static_cast<std::uint16_t>((saved_ & ~kRoundingAndPrecision) | kExtended | kAllMasked);
    asm volatile("fldcw %0" : : "m"(engine));
  }
  ~X87Precision() { asm volatile("fldcw %0" : : "m"(saved_)); }

  X87Precision(const X87Precision&) = delete;
  X87Precision& operator=(const X87Precision&) = delete;

 private:
  static constexpr std::uint16_t kRoundingAndPrecision = 0x0F00;  // RC bits 10-11, PC bits 8-9
  static constexpr std::uint16_t kExtended = 0x0300;              // PC = 11, RC = 00 (nearest)
  static constexpr std::uint16_t kAllMasked = 0x003F;
  std::uint16_t saved_ = 0;
};

// The x87 square root, correctly rounded in the current precision; unlike
// sqrtl it never goes through errno handling.
inline Extended Sqrt(Extended v) noexcept {
  asm("fsqrt" : "+t"(v));
  return v;
}

inline Extended Abs(Extended v) noexcept { return __builtin_fabsl(v); }

// Nearest integer, ties to even; throws EInvalidOp outside the 32-bit range.
// fistp rounds by the control word, which X87Precision sets to nearest-even,
// so no rounding-mode change is needed (a C++ cast would switch the FPU to
// truncation and back at every call). The limits are the halfway points
// just outside the range: -2^31 - 0.5 goes to the even -2^31, and
// 2^31 - 0.5 to the even 2^31, which does not fit.
inline std::int32_t RoundToInt(Extended e) {
  if (!(e >= -0x1p31L - 0.5L && e < 0x1p31L - 0.5L)) ThrowInvalidOp();  // NaN included
  std::int32_t rounded;
  asm("fistpl %0" : "=m"(rounded) : "t"(e) : "st");
  return rounded;
}

// Exact: every six-byte real is an extended value.
constexpr Extended FromReal6(Real6 r) noexcept { return DoubleOf(r); }

// Rounds the magnitude to 40 significant bits, ties away from zero (add one
// at the 41st bit, ignore the rest). Throws EOverflow at 2^127 and beyond;
// a result below 2^-128 is zero. Infinities and NaNs fail as overflows.
//
// The extended value is first rounded to a double (nearest-even, 53 bits),
// whose bits then take the 41st-bit rounding. That equals rounding the
// extended value directly except when the double lands exactly on a halfway
// point: then the part the double dropped says whether the extended value
// was below it in magnitude, and the result is truncated instead.
constexpr Real6 ToReal6(Extended e) {
  using namespace double_layout;
  const double d = static_cast<double>(e);
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  // Before rounding: a NaN's carry would run through the exponent into the sign.
  if (((bits >> kFractionBits) & kExponentMask) == kExponentMask) [[unlikely]] ThrowOverflow();
  if ((bits & kDroppedMask) == kHalfBit) [[unlikely]] {
    const Extended dropped = e - static_cast<Extended>(d);
    if (dropped != 0 && (dropped < 0) != (d < 0)) return real6_detail::PackRoundedDouble(bits & ~kDroppedMask);
  }
  bits = (bits + kHalfBit) & ~kDroppedMask;  // a carry moves into the exponent by itself
  return real6_detail::PackRoundedDouble(bits);
}

// The layout, checked where the program is built: 1.5 is 2^0 * (1 + 1/2).
static_assert(ToReal6(1.5L).bytes == std::array<std::uint8_t, 6>{0x81, 0x00, 0x00, 0x00, 0x00, 0x40});
static_assert(ToReal6(1e38L).bytes == std::array<std::uint8_t, 6>{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x16});
static_assert(ToReal6(-1e38L).bytes == std::array<std::uint8_t, 6>{0xFF, 0xB5, 0x50, 0x99, 0x76, 0x96});
static_assert(FromReal6(Real6{{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}}) == 0.5L);

// FromReal6(ToReal6(e)), failing as ToReal6 does.
//
// Veltkamp's split, c = e * (2^24 + 1) and then c - (c - e), rounds e to
// 64 - 24 = 40 significant bits, to nearest; only a value exactly halfway
// between two neighbours (41 significant bits, the last one set) may go
// either way, and ToReal6 sends those away from zero. The split needs the
// FPU's nearest rounding with a 64-bit significand (X87Precision). Values
// near the ends of the range take the exact path through the bytes.
inline Extended RoundedToReal6(Extended e) {
  const Extended magnitude = Abs(e);
  if (!(magnitude >= 0x1p-127L && magnitude < 0x1p126L)) [[unlikely]] return FromReal6(ToReal6(e));
  const Extended split40 = e * 0x1.000001p24L;
  Extended kept = split40 - (split40 - e);
  const Extended rest = e - kept;  // exact
  // Halfway and kept towards zero: e has 41 significant bits (its 41-bit
  // split leaves nothing over) and rest lies on e's side of zero. Both are
  // folded into one comparison, so that one branch decides (differences
  // such as a - x are halfway often enough to matter): a nonzero leftover
  // of the 41-bit split is a multiple of e's last bit, above |e| * 2^-64,
  // and split40 is at least |e| * 2^24, so their product exceeds every
  // possible |rest * e| (at most |e|^2 * 2^-40).
  const Extended split41 = e * 0x1.000002p23L;
  const Extended over41 = split41 - (split41 - e) - e;
  if (rest * e > Abs(over41 * split40)) [[unlikely]] kept += 2 * rest;
  return kept;
}

}  // namespace native

using NativeExtended = native::Extended;

}  // namespace gyrel
#endif  // GYREL_HAS_X87

namespace gyrel {

// A six-byte value that a loop keeps in memory and reads at every step:
// every six-byte value is exactly a double. The x87 loads a double in one
// step where an 80-bit value takes several, and the hot chains compute in
// doubles (DoubleChains.h). Converting to and from Extended is exact for
// six-byte values; it is for nothing else.
using Real6AtRest = double;

#ifdef GYREL_PORTABLE_ARITHMETIC
using Extended = PortableExtended;
inline constexpr Extended FromReal6(Real6 r) noexcept { return PortableExtended::FromReal6(r); }
inline constexpr Extended ExtendedOf(PortableExtended e) noexcept { return e; }
#else
using native::Abs;
using native::Extended;
using native::FromReal6;
using native::RoundedToReal6;
using native::RoundToInt;
using native::Sqrt;
using native::ToReal6;
using native::X87Precision;
// The same bits as the x87 keeps them in memory (extended_layout).
inline Extended ExtendedOf(PortableExtended e) noexcept {
  long double value = 0;
  const std::uint64_t significand = e.Significand();
  const std::uint16_t signAndExponent = e.SignAndExponent();
  std::memcpy(&value, &significand, sizeof significand);
  std::memcpy(reinterpret_cast<char*>(&value) + sizeof significand, &signAndExponent, sizeof signAndExponent);
  return value;
}
#endif

// The settings the engine computes under, for the lifetime of the object,
// on the thread that makes it, whatever the caller's are: the x87's where
// the x87 computes (the integer arithmetic rounds as it is written), and
// rounding to nearest for the doubles of the hot chains.
class ExtendedPrecision {
 public:
  ExtendedPrecision() noexcept {}

 private:
#ifndef GYREL_PORTABLE_ARITHMETIC
  X87Precision x87_;
#endif
#ifdef GYREL_DOUBLE_CHAINS
  NearestDoubleRounding doubles_;
#endif
};

}  // namespace gyrel

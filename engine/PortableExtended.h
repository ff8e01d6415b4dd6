#pragma once
// The x87's 80-bit extended arithmetic in plain integer C++, for machines
// whose long double is something else: the same bits as the x87 gives with
// its precision set to 64 bits, rounding to nearest-even and every exception
// masked, for + - * /, the square root, comparisons and the conversions the
// engine uses.
//
// This header is the type and what it offers. The operations are defined in
// portable/, one operation or a small family to a file, after what they
// share (portable/Internals.h: the one rounding step, the unpacking, the
// special results); the hot ones inline, in headers this one includes at
// its end, and their rare cases (zeros, subnormals, infinities, NaNs,
// results out of the normal range) out of line. The rare cases follow the
// x87 too, with its masked responses: an infinity on overflow, a subnormal
// or zero on underflow, the "real indefinite" NaN for an invalid operation.

#include <compare>
#include <cstdint>

#include "FloatFailures.h"
#include "Real6.h"
#include "portable/Layout.h"

namespace gyrel {

class PortableExtended {
 public:
  constexpr PortableExtended() noexcept = default;  // +0

  // Exact, as the x87's integer and double loads are.
  constexpr PortableExtended(std::int32_t value) noexcept : PortableExtended(std::int64_t{value}) {}
  constexpr PortableExtended(std::int64_t value) noexcept;
  constexpr PortableExtended(double value) noexcept;
  // A long double is the x87's format only on x86; nothing portable takes one.
  PortableExtended(long double) = delete;

  // The value with these fields of the layout (portable/Layout.h), taken as they are.
  static constexpr PortableExtended FromFields(std::uint16_t signAndExponent, std::uint64_t significand) noexcept {
    PortableExtended e;
    e.significand_ = significand;
    e.signAndExponent_ = signAndExponent;
    return e;
  }
  constexpr std::uint64_t Significand() const noexcept { return significand_; }
  constexpr std::uint16_t SignAndExponent() const noexcept { return signAndExponent_; }
  constexpr std::uint16_t BiasedExponent() const noexcept { return signAndExponent_ & extended_layout::kMaxExponent; }
  constexpr bool Negative() const noexcept { return (signAndExponent_ & extended_layout::kSignBit) != 0; }
  constexpr bool IsNaN() const noexcept {
    return BiasedExponent() == extended_layout::kMaxExponent && (significand_ << 1) != 0;
  }

  // Exact: every six-byte real is an extended value. Exponent byte 0 is +0.
  static constexpr PortableExtended FromReal6(Real6 r) noexcept;

  friend constexpr PortableExtended operator-(PortableExtended e) noexcept {
    e.signAndExponent_ ^= extended_layout::kSignBit;
    return e;
  }
  // Correctly rounded. Division by zero gives an infinity and 0 / 0 the
  // invalid operation's NaN, as the x87 does with its exceptions masked.
  friend PortableExtended operator+(PortableExtended a, PortableExtended b) noexcept;
  friend PortableExtended operator-(PortableExtended a, PortableExtended b) noexcept;
  friend PortableExtended operator*(PortableExtended a, PortableExtended b) noexcept;
  friend PortableExtended operator/(PortableExtended a, PortableExtended b) noexcept;
  PortableExtended& operator+=(PortableExtended b) noexcept { return *this = *this + b; }
  PortableExtended& operator-=(PortableExtended b) noexcept { return *this = *this - b; }
  PortableExtended& operator*=(PortableExtended b) noexcept { return *this = *this * b; }
  PortableExtended& operator/=(PortableExtended b) noexcept { return *this = *this / b; }

  // Exact comparisons; +0 equals -0 and a NaN is unordered with everything.
  friend constexpr bool operator==(PortableExtended a, PortableExtended b) noexcept;
  friend constexpr std::partial_ordering operator<=>(PortableExtended a, PortableExtended b) noexcept;

 private:
  constexpr bool IsZero() const noexcept { return (significand_ | BiasedExponent()) == 0; }

  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

constexpr PortableExtended Abs(PortableExtended e) noexcept {
  return PortableExtended::FromFields(e.SignAndExponent() & extended_layout::kMaxExponent, e.Significand());
}

// Correctly rounded; a negative operand gives the invalid operation's NaN.
inline PortableExtended Sqrt(PortableExtended e) noexcept;

// Rounds into six bytes: the magnitude to 40 significant bits, ties away
// from zero. Throws EOverflow at 2^127 and beyond, for infinities and NaNs;
// a result below 2^-128 is zero.
constexpr Real6 ToReal6(PortableExtended e);

// FromReal6(ToReal6(e)), failing as ToReal6 does, without the bytes.
constexpr PortableExtended RoundedToReal6(PortableExtended e);

// Nearest integer, ties to even; throws EInvalidOp when that lies outside
// the 32-bit range, and for NaNs.
constexpr std::int32_t RoundToInt(PortableExtended e);

}  // namespace gyrel

// The definitions. Internals.h first: everything after it builds on it.
#define GYREL_PORTABLE_EXTENDED_DEFINITIONS
#include "portable/Internals.h"
#include "portable/AddSubtract.h"
#include "portable/Compare.h"
#include "portable/ExactConversions.h"
#include "portable/Multiply.h"
#include "portable/RoundingConversions.h"
#include "portable/SquareRoot.h"
#undef GYREL_PORTABLE_EXTENDED_DEFINITIONS

// Division, out of line: a 128-bit division costs far more than the call.

#include "../PortableExtended.h"

namespace gyrel {
namespace portable_detail {
namespace {

PortableExtended DivideUnpacked(Unpacked a, Unpacked b) noexcept {
  // The quotient of the significands, scaled to 64 bits: by 2^63 when a's
  // is the larger, else by 2^64.
  const bool atLeast = a.significand >= b.significand;
  const Wide numerator = Wide{a.significand} << (atLeast ? 63 : 64);
  const std::uint64_t quotient = static_cast<std::uint64_t>(numerator / b.significand);
  const Wide remainder = numerator % b.significand;
  // What the remainder says about the bits below the quotient: nothing
  // left, below the half, exactly the half or above it.
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  const Wide twice = remainder << 1;
  const std::uint64_t below = remainder == 0 ? 0 : twice < b.significand ? 1 : twice == b.significand ? kHalf : kHalf | 1;
  return RoundAndPack(a.negative != b.negative, a.exponent - b.exponent + kExponentBias - (atLeast ? 0 : 1),
                      Wide{quotient} << 64 | below);
}

}  // namespace
}  // namespace portable_detail

// Division by zero gives an infinity and 0 / 0 the invalid operation's NaN,
// as the x87 does with its exceptions masked; the engine checks its
// divisors before it divides.
PortableExtended operator/(PortableExtended a, PortableExtended b) noexcept {
  using namespace portable_detail;
  if (BothNormal(a, b)) [[likely]] return DivideUnpacked(UnpackNormal(a), UnpackNormal(b));
  if (IsUnsupported(a) || IsUnsupported(b)) return Indefinite();
  if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
  const bool negative = a.Negative() != b.Negative();
  if (IsInfinity(a)) return IsInfinity(b) ? Indefinite() : Infinity(negative);
  if (IsInfinity(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? Indefinite() : Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  return DivideUnpacked(Unpack(a), Unpack(b));
}

}  // namespace gyrel

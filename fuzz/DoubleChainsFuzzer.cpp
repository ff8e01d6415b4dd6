// The chains the engine decides in doubles (the orbit step's two stores and the
// pixel of a coordinate) against the same chains operation by operation in the
// portable extended arithmetic, and that against the x87 itself where there is
// one: every decided result must be the extended one's bit for bit, and where
// the extended chain fails no chain may decide. The operands are six-byte
// reals, most of them shaped towards what is hardest: exact and near halfway
// points of the six-byte and of the pixel rounding, sums by a power of two,
// cancellation in x b - c and in y -+ sqrt(...), and the ends of the range. A
// few steps of the orbit from them follow.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "DoubleChains.h"
#include "Extended.h"
#include "ExtendedChains.h"
#include "FuzzCheck.h"
#include "PortableExtended.h"

namespace {

using gyrel::ExtendedChains;
using gyrel::Outcome;
using gyrel::PortableExtended;
using gyrel::SixByte;
using gyrel::fuzz::Check;

// The input's bytes in order, zeros past its end.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint64_t Bits(int count) {
    std::uint64_t bits = 0;
    for (int i = 0; i < count; i += 8) bits |= std::uint64_t{Byte()} << i;
    return count < 64 ? bits & ((std::uint64_t{1} << count) - 1) : bits;
  }
  double Real6() {
    gyrel::Real6 r;
    for (std::uint8_t& byte : r.bytes) byte = Byte();
    return gyrel::DoubleOf(r);
  }
  int Between(int low, int high) { return low + static_cast<int>(Byte() % (high - low + 1)); }
  double Signed(double magnitude) { return Byte() & 1 ? -magnitude : magnitude; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool SameBits(std::optional<double> a, std::optional<double> b) {
  return a.has_value() == b.has_value() && (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
}

// The portable chain's result, checked against the x87's where there is one.
template <typename Result, typename Compute>
Result Exact(Compute compute, bool (*same)(Result, Result), const char* what) {
  const Result portable = compute(ExtendedChains<PortableExtended>{});
#ifdef GYREL_HAS_X87
  Check(same(portable, compute(ExtendedChains<gyrel::NativeExtended>{})), what);
#else
  (void)same;
  (void)what;
#endif
  return portable;
}

bool SameOffset(std::optional<int> a, std::optional<int> b) { return a == b; }

std::optional<double> CheckedStepX(double x, double y, double b, double c) {
  const std::optional<double> exact = Exact<std::optional<double>>(
      [&](auto chains) { return chains.StepX(x, y, b, c); }, SameBits, "the portable step's x is the x87's");
  double fast = 0;
  if (gyrel::double_chains::StepX(x, y, b, c, fast)) Check(SameBits(fast, exact), "a decided step's x is the x87's");
  return exact;
}

std::optional<double> CheckedStepY(double a, double x) {
  const std::optional<double> exact = Exact<std::optional<double>>([&](auto chains) { return chains.StepY(a, x); },
                                                                   SameBits, "the portable step's y is the x87's");
  double fast = 0;
  if (gyrel::double_chains::StepY(a, x, fast)) Check(SameBits(fast, exact), "a decided step's y is the x87's");
  return exact;
}

void CheckedPixelOffset(double v, double min, double scale) {
  const std::optional<int> exact = Exact<std::optional<int>>(
      [&](auto chains) { return chains.PixelOffset(v, min, scale); }, SameOffset, "the portable pixel is the x87's");
  int fast = 0;
  if (gyrel::double_chains::PixelOffset(v, min, scale, fast)) Check(exact == fast, "a decided pixel is the x87's");
}

PortableExtended P(double d) { return PortableExtended(d); }

struct Operands {
  double a, b, c, x, y;
  double xmin, ymin, sx, sy;
};

// Roots T0 = m 2^-(40 + g) exactly, x b - c = T0^2 (x = +-2^j), k units of
// 2^-(80 + 2g) beside it (moving the root by about k 2^-(80 + 2g) / 2 T0),
// all scaled by 2^s: y -+ T0 is a six-byte halfway point for odd m where
// the sum keeps y's binade. Near a power of two, y = +-2^e (1 + n 2^-39)
// for a few n, the sum crosses into the binade below, where the halfway
// points lie twice as close.
void ShapeStepXTie(ByteSource& in, Operands& o, bool byAPowerOfTwo) {
  const std::uint64_t m = in.Bits(18) | std::uint64_t{1} << 18;
  const int kShift = in.Between(0, 21);
  const int kSign = in.Between(-1, 1);
  const double k = kSign * std::ldexp(1.0, kShift);
  const double base = static_cast<double>(in.Bits(38));
  const int j = in.Between(-10, 10);
  const int g = in.Between(0, 2);
  const int s = in.Between(-40, 60);
  const double x = in.Signed(std::ldexp(1.0, j));
  const double square = base + static_cast<double>(m * m) + k;  // below 2^40: exact
  o.x = x;
  o.b = SixByte(std::copysign(std::ldexp(square, -80 - 2 * g - j + 2 * s), x));
  o.c = SixByte(std::ldexp(base, -80 - 2 * g + 2 * s));
  const double fraction = byAPowerOfTwo ? static_cast<double>(in.Between(-3, 3)) : static_cast<double>(in.Bits(39));
  o.y = SixByte(in.Signed(std::ldexp(1 + std::ldexp(fraction, -39), s + in.Between(-2, 0))));
}

// y within 2^-k of +-sqrt(|x b - c|): the last subtraction cancels, down
// to the root's last bits, where its 64-bit and double roundings differ.
void ShapeCancellingSum(ByteSource& in, Operands& o) {
  const PortableExtended root = Sqrt(Abs(P(o.x) * P(o.b) - P(o.c)));
  const double near = std::ldexp(static_cast<double>(static_cast<std::int16_t>(in.Bits(16))), -15 - in.Between(0, 50));
  o.y = SixByte((o.x < 0 ? -root : root) * (P(1) + P(near)));
}

// c a few units of x b's last bit from it, or from x b (1 + 2^-j): a root
// far below the products.
void ShapeCancellingProduct(ByteSource& in, Operands& o) {
  const double units = static_cast<double>(in.Between(-99, 99));
  o.c = SixByte(P(o.x) * P(o.b) * (P(1) + P(std::ldexp(units, -in.Between(20, 60)))));
}

// x about half a unit of a's last bit, 2^(e - 40) (1 + m 2^-39): a - x is
// a double halfway point with the rest, m units of 2^(e - 79), below, at
// or beyond half a 64-bit unit (m = 2^15).
void ShapeStepYTie(ByteSource& in, Operands& o) {
  if (o.a == 0) o.a = 1;
  const int exponent = std::ilogb(o.a);
  const double m = in.Byte() & 1 ? static_cast<double>(static_cast<std::int32_t>(in.Bits(17)) - (1 << 16))
                                 : static_cast<double>((1 << 15) + in.Between(-1, 1));
  o.x = SixByte(in.Signed(std::ldexp(1 + std::ldexp(in.Signed(m), -39), exponent - 40)));
}

// v - min = (k + 1/2) / 2^j exactly, give or take a unit of v, scale 2^j;
// or v s within 2^-41 of k + 1/2 and min the rest over s, give or take
// 2^-5 to 2^-30 of it.
double ShapedCoordinate(ByteSource& in, double& min, double& scale) {
  if (in.Byte() & 1) {
    const int j = in.Between(0, 12);
    scale = std::ldexp(1.0, j);
    const double half = std::ldexp(static_cast<double>(static_cast<std::int16_t>(in.Bits(16))) + 0.5, -j);
    const double v = SixByte(P(min) + P(half));
    return SixByte(v + in.Between(-1, 1) * std::ldexp(std::fabs(v), -39));
  }
  scale = std::fabs(scale);
  if (scale == 0) scale = 1;
  const double target = static_cast<double>(static_cast<std::int16_t>(in.Bits(16))) + 0.5;
  const double v = SixByte(P(target) / P(scale));
  const PortableExtended rest = P(v) * P(scale) - P(target);
  const double near = 1 + in.Signed(std::ldexp(1.0, -in.Between(5, 30)));
  min = SixByte(rest / P(scale) * P(near));
  return v;
}

}  // namespace

// Input: a byte that picks the shaping, nine six-byte reals (a, b, c, x,
// y, then the mapping's minima and scales), then the bytes the shaping
// takes. The orbit then runs a few steps from x, y.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const gyrel::ExtendedPrecision precision;
  ByteSource in(data, size);
  const std::uint8_t shaping = in.Byte();
  Operands o{};
  for (double* v : {&o.a, &o.b, &o.c, &o.x, &o.y, &o.xmin, &o.ymin, &o.sx, &o.sy}) *v = in.Real6();
  o.sx = std::fabs(o.sx);
  o.sy = std::fabs(o.sy);
  switch (shaping % 8) {
    case 1:
      ShapeStepXTie(in, o, false);
      break;
    case 2:
      ShapeStepXTie(in, o, true);
      break;
    case 3:
      ShapeCancellingSum(in, o);
      break;
    case 4:
      ShapeCancellingProduct(in, o);
      if (in.Byte() & 1) ShapeCancellingSum(in, o);
      break;
    case 5:
      ShapeStepYTie(in, o);
      break;
    case 6:
      o.x = ShapedCoordinate(in, o.xmin, o.sx);
      o.y = ShapedCoordinate(in, o.ymin, o.sy);
      break;
    default:
      break;
  }
  const int steps = 1 + (shaping >> 3) % 8;
  for (int i = 0; i < steps; ++i) {
    CheckedPixelOffset(o.x, o.xmin, o.sx);
    CheckedPixelOffset(o.y, o.ymin, o.sy);
    const std::optional<double> xn = CheckedStepX(o.x, o.y, o.b, o.c);
    const std::optional<double> yn = CheckedStepY(o.a, o.x);
    if (!xn || !yn) break;
    o.x = *xn;
    o.y = *yn;
  }
  return 0;
}

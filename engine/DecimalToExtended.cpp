#include "DecimalToExtended.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace gyrel {
namespace {

// A natural number of any size, in 32-bit limbs from the least significant:
// only what the conversion needs, exactly.
class Natural {
 public:
  explicit Natural(std::uint32_t value = 0) {
    if (value != 0) limbs_.push_back(value);
  }

  bool IsZero() const { return limbs_.empty(); }

  int BitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<int>(32 * (limbs_.size() - 1)) + 32 - std::countl_zero(limbs_.back());
  }

  // *this = *this * factor + addend
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void MultiplyByPowerOfTen(std::int64_t power) {
    constexpr std::uint32_t kTenToTheNine = 1000000000;
    for (; power >= 9; power -= 9) MultiplyAdd(kTenToTheNine, 0);
    for (; power > 0; --power) MultiplyAdd(10, 0);
  }

  void ShiftLeft(int bits) {
    if (IsZero() || bits == 0) return;
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    limbs_.insert(limbs_.begin(), whole, 0);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = whole; i < limbs_.size(); ++i) {
        const std::uint32_t limb = limbs_[i];
        limbs_[i] = limb << part | carry;
        carry = limb >> (32 - part);
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }

  void HalveDown() {
    std::uint32_t carry = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint32_t limb = limbs_[i];
      limbs_[i] = limb >> 1 | carry;
      carry = limb << 31;
    }
    Trim();
  }

  friend bool operator<(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    return std::lexicographical_compare(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(), b.limbs_.rend());
  }

  // *this -= smaller, for smaller <= *this.
  void Subtract(const Natural& smaller) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow - (i < smaller.limbs_.size() ? smaller.limbs_[i] : 0);
      borrow = difference < 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

// A halfway point between two neighbouring extended values has at most
// about 11 550 significant decimal digits (its 64 bits times 5^16446 for the
// smallest exponent). Digits after the first kKeptDigits can therefore only
// say whether the number lies above such a point or on it: one nonzero
// digit in their place says the same.
constexpr std::size_t kKeptDigits = 12000;

// Beyond these powers of ten the result is an infinity or zero whatever the
// digits: 10^4933 is above the largest extended value, and 10^-4952 below
// half the smallest subnormal (2^-16446, about 1.8e-4951).
constexpr std::int64_t kAboveLargest = 4933;
constexpr std::int64_t kBelowSmallest = -4952;

// The quotient bits the rounding sees: 64 kept, and the rest only through
// at least two more bits and whether anything is left.
constexpr int kQuotientBits = 67;

}  // namespace

PortableExtended NearestExtended(const DecimalNumber& number) {
  const PortableExtended zero = number.negative ? -PortableExtended() : PortableExtended();
  // The significant digits: no leading zeros, trailing zeros into the exponent.
  const std::size_t first = number.digits.find_first_not_of('0');
  if (first == std::string::npos) return zero;
  const std::size_t last = number.digits.find_last_not_of('0');
  std::string_view digits = std::string_view(number.digits).substr(first, last + 1 - first);
  std::int64_t exponent = number.exponent + static_cast<std::int64_t>(number.digits.size() - 1 - last);
  const std::int64_t magnitude = exponent + static_cast<std::int64_t>(digits.size());  // value < 10^magnitude
  if (magnitude > kAboveLargest) {
    const PortableExtended infinity(std::numeric_limits<double>::infinity());
    return number.negative ? -infinity : infinity;
  }
  if (magnitude < kBelowSmallest) return zero;

  bool dropped = false;  // nonzero digits beyond the kept ones
  if (digits.size() > kKeptDigits) {
    exponent += static_cast<std::int64_t>(digits.size() - kKeptDigits);
    dropped = true;  // the last digit is not zero
    digits = digits.substr(0, kKeptDigits);
  }
  Natural numerator;
  for (const char digit : digits) numerator.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
  if (dropped) {
    numerator.MultiplyAdd(10, 1);
    --exponent;
  }
  Natural denominator(1);
  if (exponent >= 0) {
    numerator.MultiplyByPowerOfTen(exponent);
  } else {
    denominator.MultiplyByPowerOfTen(-exponent);
  }

  // value = numerator / denominator = quotient * 2^-scale (+ a remainder):
  // scale both so that the quotient has kQuotientBits - 2 to kQuotientBits
  // bits, then divide bit by bit.
  const int scale = kQuotientBits - 1 - (numerator.BitLength() - denominator.BitLength());
  if (scale > 0) {
    numerator.ShiftLeft(scale);
  } else {
    denominator.ShiftLeft(-scale);
  }
  denominator.ShiftLeft(kQuotientBits - 1);
  portable_detail::Wide quotient = 0;
  for (int bit = kQuotientBits - 1; bit >= 0; --bit) {
    if (!(numerator < denominator)) {
      numerator.Subtract(denominator);
      quotient |= portable_detail::Wide{1} << bit;
    }
    denominator.HalveDown();
  }
  const bool sticky = !numerator.IsZero();

  const int length = 128 - portable_detail::LeadingZeros(quotient);
  const std::int32_t biasedExponent = extended_layout::kExponentBias + length - 1 - scale;
  return portable_detail::RoundAndPack(number.negative, biasedExponent, quotient << (128 - length) | (sticky ? 1 : 0));
}

}  // namespace gyrel

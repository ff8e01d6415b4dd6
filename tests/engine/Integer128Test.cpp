// The 128-bit integers made of two halves, which the portable arithmetic
// uses where the compiler has no __int128, against the compiler's own
// where it has one: every operation on random operands of every length,
// and on the edges (0, 1, the halves' ends, all bits set).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "PortableExtended.h"

#ifdef __SIZEOF_INT128__

namespace gyrel {
namespace {

using portable_detail::Signed128;
using portable_detail::Unsigned128;
// The __extension__ prefix keeps GCC and Clang from warning about a non-standard type in pedantic
// builds.
__extension__ typedef unsigned __int128 Reference;
__extension__ typedef __int128 SignedReference;

// The high half comes first in the braces; the second cast keeps just the low 64 bits.
Unsigned128 Made(Reference r) { return {static_cast<std::uint64_t>(r >> 64), static_cast<std::uint64_t>(r)}; }
// The high half is widened before the shift, because shifting a 64-bit value by 64 is undefined.
Reference Bits(Unsigned128 u) { return Reference{u.High()} << 64 | u.Low(); }
Reference Bits(Signed128 s) { return Bits(s.Bits()); }

std::string Hex(Reference r) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Shifts 124, 120, down to 0 give 32 digits with the leading zeros kept, so two printed values
  // line up digit for digit.
  for (int shift = 124; shift >= 0; shift -= 4) text += kDigits[static_cast<int>(r >> shift) & 15];
  return text;
}

// Operands of every bit length from 0 to 128, and the edges.
std::vector<Reference> Operands() {
  std::vector<Reference> operands = {0,
                                     1,
                                     2,
                                     ~std::uint64_t{0},
                                     Reference{1} << 64,
                                     (Reference{1} << 64) + 1,
                                     Reference{1} << 127,
                                     ~Reference{0},
                                     ~Reference{0} >> 1};
  // The fixed seed repeats the same sequence on each run, so a failing operand can be met again.
  std::mt19937_64 random(128);
  for (int length = 1; length <= 128; ++length) {
    for (int i = 0; i < 3; ++i) {
      const Reference r = Reference{random()} << 64 | random();
      // The mask cuts r to length bits and the OR sets the top one, so the length is exact: length
      // 5 masks with 31 and sets 16, giving 16 to 31. Length 128 takes r whole, since a shift by
      // 128 is undefined, and its top bit may be clear.
      operands.push_back(length == 128 ? r : (r & ((Reference{1} << length) - 1)) | Reference{1} << (length - 1));
    }
  }
  // 9 edges and 128 * 3 random values make 393 operands, or 154,449 pairs for a test that crosses
  // the list with itself.
  return operands;
}

// One operation in both arithmetics; divides marks those for which a zero right operand has no
// defined result.
struct BinaryCase {
  const char *name;
  std::function<Unsigned128(Unsigned128, Unsigned128)> made;
  std::function<Reference(Reference, Reference)> reference;
  bool divides;
};

TEST(Unsigned128, EveryOperationGivesTheBitsOfTheCompilersOwn) {
  // The empty angle brackets let a functor deduce its operand types, so the same one serves both
  // columns. Comparisons are turned into 0 or 1 so that they can be checked as bits like the rest.
  const std::vector<BinaryCase> cases = {
      {"+", std::plus<>(), std::plus<>(), false},
      {"-", std::minus<>(), std::minus<>(), false},
      {"*", std::multiplies<>(), std::multiplies<>(), false},
      {"/", std::divides<>(), std::divides<>(), true},
      {"%", std::modulus<>(), std::modulus<>(), true},
      {"|", std::bit_or<>(), std::bit_or<>(), false},
      {"&", std::bit_and<>(), std::bit_and<>(), false},
      {"^", std::bit_xor<>(), std::bit_xor<>(), false},
      {"<", [](Unsigned128 a, Unsigned128 b) { return Unsigned128{a < b}; },
       [](Reference a, Reference b) { return Reference{a < b}; }, false},
      {"==", [](Unsigned128 a, Unsigned128 b) { return Unsigned128{a == b}; },
       [](Reference a, Reference b) { return Reference{a == b}; }, false},
      {">=", [](Unsigned128 a, Unsigned128 b) { return Unsigned128{a >= b}; },
       [](Reference a, Reference b) { return Reference{a >= b}; }, false},
  };
  const std::vector<Reference> operands = Operands();
  for (const BinaryCase &operation : cases) {
    int wrong = 0;
    for (const Reference a : operands) {
      for (const Reference b : operands) {
        // Dividing the compiler's own integers by zero is undefined, so there is nothing to
        // compare with.
        if (operation.divides && b == 0) continue;
        const Reference got = Bits(operation.made(Made(a), Made(b)));
        const Reference expected = operation.reference(a, b);
        // The count rises on mismatches alone, and the first three are printed; the check after
        // the loops reports the total, so a broken operation does not flood the log.
        if (got != expected && ++wrong <= 3) {
          ADD_FAILURE() << Hex(a) << ' ' << operation.name << ' ' << Hex(b) << " gives " << Hex(got) << ", not "
                        << Hex(expected);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << operation.name;
  }
}

TEST(Unsigned128, ShiftsProductsAndNarrowingGiveTheBitsOfTheCompilersOwn) {
  for (const Reference a : Operands()) {
    const Unsigned128 made = Made(a);
    // Stops at 127 because the reference has no defined shift by 128. The range takes in 0, and
    // 64, where one half moves wholly into the other.
    for (int shift = 0; shift < 128; ++shift) {
      ASSERT_EQ(Bits(made << shift), a << shift) << Hex(a) << " << " << shift;
      ASSERT_EQ(Bits(made >> shift), a >> shift) << Hex(a) << " >> " << shift;
    }
    ASSERT_EQ(Bits(~made), ~a) << Hex(a);
    ASSERT_EQ(static_cast<std::uint64_t>(made), static_cast<std::uint64_t>(a)) << Hex(a);
    const auto low = static_cast<std::uint64_t>(a), high = static_cast<std::uint64_t>(a >> 64);
    // Widening one factor first makes the reference a full 128-bit product; a plain 64-bit one
    // would lose the upper half.
    ASSERT_EQ(Bits(Unsigned128::Product(low, high)), Reference{low} * high) << Hex(a);
  }
}

TEST(Signed128, WhatTheSquareRootDoesGivesTheBitsOfTheCompilersOwn) {
  const std::vector<Reference> operands = Operands();
  for (const Reference a : operands) {
    // The same bits read as two's complement, so operands with the top bit set become negative.
    const auto signedA = static_cast<SignedReference>(a);
    const Signed128 made(Made(a));
    // Subtracting unsigned values wraps by definition, so 2^127, the most negative value, is
    // expected to negate to itself.
    ASSERT_EQ(Bits(-made), Reference{0} - a) << Hex(a);  // two's complement, as GCC wraps
    ASSERT_EQ(made < Signed128(std::int64_t{0}), signedA < 0) << Hex(a);
    for (int shift = 0; shift < 128; ++shift) {
      // The sign bit must fill from the left: all bits set, which is -1, stays -1 after every
      // shift.
      ASSERT_EQ(Bits(made >> shift), static_cast<Reference>(signedA >> shift)) << Hex(a) << " >> " << shift;
    }
    const auto low = static_cast<std::int64_t>(a);
    // Signed 64-bit input must be sign-extended and unsigned input zero-extended: with the low 64
    // bits all set, this line expects 128 ones and the next a high half of zero.
    ASSERT_EQ(Bits(Signed128(low)), static_cast<Reference>(SignedReference{low})) << low;
    ASSERT_EQ(Bits(Signed128(static_cast<std::uint64_t>(a))), Reference{static_cast<std::uint64_t>(a)}) << Hex(a);
    for (const Reference b : operands) {
      const auto signedB = static_cast<SignedReference>(b);
      const Signed128 madeB(Made(b));
      ASSERT_EQ(Bits(made * madeB), a * b) << Hex(a) << " * " << Hex(b);  // the same bits as the signed product
      // Signed order differs from unsigned order: 2^127 counts as the smallest value here, below
      // 0.
      ASSERT_EQ(made < madeB, signedA < signedB) << Hex(a) << " < " << Hex(b);
    }
  }
}

}  // namespace
}  // namespace gyrel

#endif

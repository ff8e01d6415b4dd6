#pragma once
// The compiler's long double and the engine's Extended, each into the other,
// so that the engine's tests write their values as literals and read the
// same on every target. Where long double is the x87 format the two share
// their bits; where it is IEEE binary128 (aarch64), the conversion to it is
// exact and the conversion from it rounds to nearest: exact for every value
// of at most 64 significant bits, and otherwise rounded a second time, which
// can only differ from the x87's own reading of the literal for a value
// within 2^-113 of a halfway point (none of the tests' values).

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "Extended.h"

namespace gyrel {

// The two fields of the x87 layout (engine/portable/Layout.h).
struct ExtendedFields {
  std::uint16_t signAndExponent;
  std::uint64_t significand;
};

#if LDBL_MANT_DIG == 64

inline ExtendedFields FieldsOfLongDouble(long double v) {
  ExtendedFields fields{};
  std::memcpy(&fields.significand, &v, 8);
  std::memcpy(&fields.signAndExponent, reinterpret_cast<const char*>(&v) + 8, 2);
  return fields;
}

inline long double LongDoubleOfFields(ExtendedFields fields) {
  long double v = 0;
  std::memcpy(&v, &fields.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &fields.signAndExponent, 2);
  return v;
}

#elif LDBL_MANT_DIG == 113

// binary128: sign, the same 15-bit exponent and bias, 112 fraction bits
// below an implicit integer bit (none for exponent 0).
namespace binary128_layout {
inline constexpr int kFractionBits = 112;
inline constexpr int kDropped = kFractionBits - 63;  // fraction bits an extended value has no room for
}  // namespace binary128_layout

inline ExtendedFields FieldsOfLongDouble(long double v) {
  using namespace binary128_layout;
  portable_detail::Wide bits;
  std::memcpy(&bits, &v, 16);
  const auto signAndExponent = static_cast<std::uint16_t>(bits >> kFractionBits);
  const portable_detail::Wide fraction = bits & ((portable_detail::Wide{1} << kFractionBits) - 1);
  const bool special = (signAndExponent & extended_layout::kMaxExponent) == extended_layout::kMaxExponent;
  const bool normal = (signAndExponent & extended_layout::kMaxExponent) != 0;
  std::uint64_t significand = static_cast<std::uint64_t>(fraction >> kDropped) | (normal ? extended_layout::kIntegerBit : 0);
  if (special) return {signAndExponent, significand | (fraction != 0 ? extended_layout::kQuietBit : 0)};
  const portable_detail::Wide rest = fraction & ((portable_detail::Wide{1} << kDropped) - 1);
  const portable_detail::Wide half = portable_detail::Wide{1} << (kDropped - 1);
  std::uint16_t rounded = signAndExponent;
  if (rest > half || (rest == half && (significand & 1))) {
    if (++significand == 0) {  // carried out of the top
      significand = extended_layout::kIntegerBit;
      ++rounded;
    }
  }
  return {rounded, significand};
}

inline long double LongDoubleOfFields(ExtendedFields fields) {
  using namespace binary128_layout;
  const portable_detail::Wide bits =
      portable_detail::Wide{fields.signAndExponent} << kFractionBits |
      portable_detail::Wide{fields.significand & ~extended_layout::kIntegerBit} << kDropped;
  long double v;
  std::memcpy(&v, &bits, 16);
  return v;
}

#else
#error "the tests know long double only as the x87 format or as binary128"
#endif

#ifdef GYREL_PORTABLE_ARITHMETIC
inline Extended ExtendedOfFields(std::uint16_t signAndExponent, std::uint64_t significand) {
  return PortableExtended::FromFields(signAndExponent, significand);
}
inline ExtendedFields FieldsOf(Extended e) { return {e.SignAndExponent(), e.Significand()}; }
inline Extended Ext(long double v) {
  const ExtendedFields fields = FieldsOfLongDouble(v);
  return ExtendedOfFields(fields.signAndExponent, fields.significand);
}
inline long double ToLongDouble(Extended e) { return LongDoubleOfFields(FieldsOf(e)); }
inline void PrintTo(const PortableExtended& e, std::ostream* out) { *out << ToLongDouble(e); }
#else
inline Extended ExtendedOfFields(std::uint16_t signAndExponent, std::uint64_t significand) {
  return LongDoubleOfFields({signAndExponent, significand});
}
inline ExtendedFields FieldsOf(Extended e) { return FieldsOfLongDouble(e); }
inline Extended Ext(long double v) { return v; }
inline long double ToLongDouble(Extended e) { return e; }
#endif

}  // namespace gyrel

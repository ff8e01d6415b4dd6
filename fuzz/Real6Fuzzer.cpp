// The six-byte conversions against the bit recipe: any 80-bit pattern
// (NaNs, infinities, unnormals and denormals included) is stored as the
// model stores it, or fails as an overflow where the model overflows; the
// in-register rounding of the engine's loops leaves the same value; and
// any six bytes read and stored again give themselves back.

#include <cstdint>
#include <cstring>
#include <optional>

#include "Extended.h"
#include "ExtendedOfLongDouble.h"
#include "FuzzCheck.h"
#include "Real6Model.h"

namespace {

using gyrel::fuzz::Check;

std::optional<gyrel::Real6> Stored(gyrel::Extended e) {
  try {
    return gyrel::ToReal6(e);
  } catch (const gyrel::EOverflow&) {
    return std::nullopt;
  }
}

std::optional<gyrel::Extended> RoundedInRegisters(gyrel::Extended e) {
  try {
    return gyrel::RoundedToReal6(e);
  } catch (const gyrel::EOverflow&) {
    return std::nullopt;
  }
}

bool SameBits(gyrel::Extended a, gyrel::Extended b) {
  const gyrel::ExtendedFields x = gyrel::FieldsOf(a), y = gyrel::FieldsOf(b);
  return x.signAndExponent == y.signAndExponent && x.significand == y.significand;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const gyrel::ExtendedPrecision precision;
  if (size >= 10) {
    gyrel::ExtendedFields fields{};
    std::memcpy(&fields.significand, data, 8);
    std::memcpy(&fields.signAndExponent, data + 8, 2);
    const gyrel::Extended e = gyrel::ExtendedOfFields(fields.signAndExponent, fields.significand);
    const std::optional<gyrel::Real6> expected = gyrel::ModelToReal6(e);
    const std::optional<gyrel::Real6> stored = Stored(e);
    Check(stored.has_value() == expected.has_value(), "ToReal6 fails exactly where the model overflows");
    Check(!stored || *stored == *expected, "ToReal6 stores the model's bytes");
    const std::optional<gyrel::Extended> rounded = RoundedInRegisters(e);
    Check(rounded.has_value() == expected.has_value(), "RoundedToReal6 fails exactly where the model overflows");
    Check(!rounded || SameBits(*rounded, gyrel::FromReal6(*expected)), "RoundedToReal6 leaves the stored value");
  }
  if (size >= 16 || (size >= 6 && size < 10)) {
    gyrel::Real6 r;
    std::memcpy(r.bytes.data(), data + (size >= 16 ? 10 : 0), 6);
    const gyrel::Extended value = gyrel::FromReal6(r);
    Check(SameBits(value, gyrel::ModelFromReal6(r)), "FromReal6 builds the model's extended value");
    const gyrel::Real6 canonical = r.bytes[0] == 0 ? gyrel::Real6{} : r;
    Check(Stored(value) == canonical, "six bytes read and stored again are themselves");
  }
  return 0;
}

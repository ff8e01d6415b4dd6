#pragma once
// Sets the x87 control word for the engine's arithmetic for the lifetime of
// the object: 64-bit precision, rounding to nearest-even, every exception
// masked (the engine checks its failures itself). The previous control word
// comes back on destruction, also when a failure unwinds.

#include <cstdint>

namespace gyrel {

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

}  // namespace gyrel

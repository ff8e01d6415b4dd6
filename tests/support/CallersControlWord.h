#pragma once
// Test support: a caller's own x87 control word (another rounding, another
// precision), for the engine to compute under its own settings anyway.

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>

namespace gyrel {

// The word for the lifetime of the object; the one before comes back.
class CallersControlWord {
 public:
  explicit CallersControlWord(std::uint16_t word) {
    asm volatile("fnstcw %0" : "=m"(saved_));
    asm volatile("fldcw %0" : : "m"(word));
  }
  ~CallersControlWord() { asm volatile("fldcw %0" : : "m"(saved_)); }
  CallersControlWord(const CallersControlWord&) = delete;
  CallersControlWord& operator=(const CallersControlWord&) = delete;

  static std::uint16_t Current() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
  }

 private:
  std::uint16_t saved_ = 0;
};

// Every exception masked; precision bits 8-9, rounding bits 10-11.
inline constexpr std::uint16_t kRoundingUp = 0x0B7F;
inline constexpr std::uint16_t kRoundingDown = 0x077F;
inline constexpr std::uint16_t kDoublePrecisionTowardsZero = 0x0E7F;

}  // namespace gyrel

#endif

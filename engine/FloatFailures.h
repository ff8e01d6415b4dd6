#pragma once
// The floating-point failures of the engine. Underflow and inexact results
// are never failures.

#include <stdexcept>

namespace gyrel {

class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// Out of line, so that the inline arithmetic stays small.
[[noreturn]] void ThrowInvalidOp();
[[noreturn]] void ThrowZeroDivide();
[[noreturn]] void ThrowOverflow();

}  // namespace gyrel

#pragma once
// Failures the window's handlers catch by class: a text that is no number,
// a file that cannot be created. Both carry a UTF-8 text.

#include <stdexcept>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EFCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

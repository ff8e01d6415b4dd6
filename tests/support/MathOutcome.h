#pragma once
// What an operation of the extended arithmetic gives, or that it failed, so
// that a test compares the two arithmetics' failures as it compares their
// values.

#include <optional>

#include "Extended.h"

namespace gyrel {

template <typename Compute>
auto Outcome(Compute compute) -> std::optional<decltype(compute())> {
  try {
    return compute();
  } catch (const EMathError&) {
    return std::nullopt;
  }
}

}  // namespace gyrel

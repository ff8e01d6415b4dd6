#pragma once
// What the fuzz targets share: a failed check ends the run with a message,
// which libFuzzer reports as a crash and keeps the input of.

#include <cstdio>
#include <cstdlib>

namespace gyrel::fuzz {

inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

}  // namespace gyrel::fuzz

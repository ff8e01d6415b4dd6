#pragma once
// A six-byte real as text: the fewest decimal digits that read back to it.

#include <string>

#include "Real6.h"

namespace gyrel {

// The shortest text, as printf's %g in the C locale writes it ("." the
// separator, an exponent for large and small values), that ParseExtended
// reads back, rounded to six bytes, to exactly `value`. The process's
// locale does not change it.
std::string Real6Text(Real6 value);

}  // namespace gyrel

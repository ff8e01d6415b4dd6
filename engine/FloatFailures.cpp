/*
 * Throws each floating-point failure as its own type, all catchable as EMathError.
 */
#include "FloatFailures.h"

namespace gyrel {

void ThrowInvalidOp() { throw EInvalidOp(); }
void ThrowZeroDivide() { throw EZeroDivide(); }
void ThrowOverflow() { throw EOverflow(); }

}  // namespace gyrel

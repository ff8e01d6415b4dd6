#pragma once
// Test support: the thread budget the tests colour, encode and read on
// where the threads are not what they test: more than one, so that pieces
// and ranges run side by side, and no more than a small machine's cores.

#include "ThreadBudget.h"

namespace gyrel {

inline constexpr ThreadBudget kTestThreads{2};

}  // namespace gyrel

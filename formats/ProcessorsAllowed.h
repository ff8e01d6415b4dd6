#pragma once
// The processors this process may run on: a program's default thread
// budget, read once at its start and handed down from there.

#include "ThreadBudget.h"

namespace gyrel {

// One thread for each processor in the process's affinity mask (taskset,
// a batch system's cgroup), at least one.
ThreadBudget ProcessorsAllowed();

}  // namespace gyrel

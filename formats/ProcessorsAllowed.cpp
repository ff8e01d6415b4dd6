/*
 * Counts the processors in the calling thread's affinity mask, falling back to one thread.
 */
#include "ProcessorsAllowed.h"

#include <sched.h>

#include <algorithm>

namespace gyrel {

ThreadBudget ProcessorsAllowed() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return ThreadBudget(1);
  return ThreadBudget(std::max(CPU_COUNT(&cores), 1));
}

}  // namespace gyrel

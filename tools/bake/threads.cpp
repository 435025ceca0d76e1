// The bake's default thread count.
#include <sched.h>

#include <algorithm>
#include <thread>

#include "bake_job.h"

namespace bake {

int defaultThreads() {
    // The CPUs this process may run on (taskset, cgroup cpusets), not the
    // machine's: more threads than those only take turns.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace bake

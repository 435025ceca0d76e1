#include "bench_support.h"
#include "benchmarks.h"
namespace bench {
void benchTimedemo() { note("timedemo: not built yet"); }
}  // namespace bench

// The timedemo: `lumivar --timedemo` on SDL's offscreen driver, run from the
// repository root; its figures are passed on as they come, with the start-up
// time measured from outside as well.
#include <cstdio>
#include <cstdlib>

#include "bench_support.h"
#include "benchmarks.h"

namespace bench {

void benchTimedemo() {
#ifdef LUMIVAR_PROGRAM
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    const ChildRun run = runChild({LUMIVAR_PROGRAM, "--timedemo"});
    if (!run.ok) {
        note("timedemo: lumivar --timedemo failed");
        return;
    }
    std::printf("%s", run.output.c_str());
    note("timedemo: peak memory " + std::to_string(run.peakKilobytes / 1024) + " MB");
    // Start-up again, in programs ended right after their first frame, for
    // a median like every other figure's.
    std::vector<double> startups{field(run.output, "startup.total:")};
    for (int i = 1; i < kRepetitions; ++i) {
        const ChildRun start = runChild({LUMIVAR_PROGRAM, "--timedemo"}, "startup.total:");
        if (start.ok) startups.push_back(field(start.output, "startup.total:"));
    }
    figure("startup.total_median", median(startups), "s");
#else
    note("timedemo: the program was not built");
#endif
}

}  // namespace bench

// The timedemo: `lumivar --timedemo` run from the repository root on SDL's
// offscreen driver, and again in an X window under Xvfb where xvfb-run is
// installed. The offscreen driver presents nothing, so only the Xvfb run
// counts what a window's text, menu and buffer swap cost. Its figures are
// passed on as they come (the Xvfb run's with "xvfb." before each name),
// with the start-up time measured from outside as well.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "bench_support.h"
#include "benchmarks.h"

namespace bench {

namespace {

// Xvfb's screen: larger than the shipped configuration's 1024 x 768 window,
// at the depth desktops use.
const char* const kXvfbScreen = "-screen 0 1280x1024x24";

// The lines of `output` with `prefix` before each figure's name; notes stay as they are.
std::string prefixed(const std::string& output, const std::string& prefix) {
    std::istringstream lines(output);
    std::string line, out;
    while (std::getline(lines, line)) out += (line.empty() || line[0] == '#' ? "" : prefix) + line + "\n";
    return out;
}

}  // namespace

void benchTimedemo() {
#ifdef LUMIVAR_PROGRAM
    setenv("LUMIVAR_NONINTERACTIVE", "1", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string driver = std::getenv("SDL_VIDEODRIVER");
    const ChildRun run = runChild({LUMIVAR_PROGRAM, "--timedemo"});
    if (!run.ok) {
        note("timedemo: lumivar --timedemo failed");
    } else {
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
    }

    const std::string xvfbRun = findOnPath("xvfb-run");
    if (xvfbRun.empty()) {
        note("timedemo: xvfb-run not found, no figures with a presented window");
        return;
    }
    unsetenv("SDL_VIDEODRIVER");  // SDL's own choice: the X display xvfb-run opens
    const ChildRun x = runChild({xvfbRun, "-a", "-s", kXvfbScreen, LUMIVAR_PROGRAM, "--timedemo"});
    setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    if (!x.ok) {
        note("timedemo: lumivar --timedemo under Xvfb failed");
        return;
    }
    std::printf("%s", prefixed(x.output, "xvfb.").c_str());
#else
    note("timedemo: the program was not built");
#endif
}

}  // namespace bench

// The bake: lumivar-bake on the shipped room's geometry with 2 threads, the
// figure a room author waits for. The room generator writes the room with its
// lamps and sun as light objects first (not timed), so the baker lights it
// from the scene alone, as it would any author's; --unwrap makes it chart the
// room itself rather than keep the generator's charts, at the texel the
// README's comparison with the shipped room uses.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "benchmarks.h"

#ifndef LUMIVAR_BAKE
#define LUMIVAR_BAKE "lumivar-bake"
#endif
#ifndef LUMIVAR_ROOMGEN
#define LUMIVAR_ROOMGEN "lumivar-roomgen"
#endif

namespace bench {

namespace {

// Threads of the timed bake, and of the untimed scene writing before it,
// kept low on a shared machine.
const char* const kBakeThreads = "2";
const char* const kRoomgenThreads = "4";

// The last non-empty line of a file: what a failed child said last.
std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

}  // namespace

void benchBake(const std::string& directory) {
    const std::string roomDir = directory + "/room_with_lights";
    const std::string log = directory + "/bake.log";
    const ChildRun made =
        runChild({LUMIVAR_ROOMGEN, roomDir, "--light-objects", "--threads", kRoomgenThreads}, "", log);
    if (!made.ok) {
        note("bake: lumivar-roomgen failed: " + lastLine(log));
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "bake: the room with light objects written by lumivar-roomgen in %.1f s on %s threads",
                  made.seconds, kRoomgenThreads);
    note(line);

    std::vector<double> seconds;
    long peakKilobytes = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        // A folder not there yet each time, so every repetition moves its
        // result into place as the first one did.
        const std::string out = directory + "/baked_" + std::to_string(i);
        const ChildRun run = runChild({LUMIVAR_BAKE, roomDir + "/room.ase", out, "--unwrap", "--texel", "0.0625",
                                       "--threads", kBakeThreads},
                                      "", log);
        if (!run.ok) {
            note("bake: lumivar-bake failed: " + lastLine(log));
            return;
        }
        seconds.push_back(run.seconds);
        peakKilobytes = std::max(peakKilobytes, run.peakKilobytes);
        std::error_code ignored;
        std::filesystem::remove_all(out, ignored);
    }
    figure("bake.shipped_room.threads_2", median(seconds), "s");
    note("bake: lumivar-bake --unwrap --texel 0.0625 --threads 2 on the shipped room, peak memory " +
         std::to_string(peakKilobytes / 1024) + " MB");
}

}  // namespace bench

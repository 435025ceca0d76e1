// run-benchmarks [SECTION...]: every benchmark, or the named sections
// (load collision images draw timedemo bake obj gltf cycles; dense: only the dense
// rooms of collision, the nearly flat floor included; flat: that floor
// alone; cycles-room, only when named: the cycles section on the shipped
// room, about 25 minutes), printing one line per figure.
//
// Run from the repository root: the shipped room in data/ is the source of
// the generated scenes, the drawing benchmark and the timedemo. Generated
// files go to a temporary directory that is removed at the end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "bench_support.h"
#include "benchmarks.h"
#include "scene/scene.h"

#ifndef LUMIVAR_BENCHGEN
#define LUMIVAR_BENCHGEN "lumivar-benchgen"
#endif

namespace {

const char* const kSections[] = {"load",     "collision", "dense", "flat", "images", "draw",
                                 "timedemo", "bake",      "obj",   "gltf", "cycles", "cycles-room"};

bool generateScenes(const std::string& directory, bench::Scenes& scenes) {
    const bench::ChildRun run =
        bench::runChild({LUMIVAR_BENCHGEN, ScenePaths{}.model, directory, "10000", "200000", "2000000"});
    if (!run.ok) return false;
    scenes.small = directory + "/scene_10000.ase";
    scenes.medium = directory + "/scene_200000.ase";
    scenes.large = directory + "/scene_2000000.ase";
    std::sscanf(run.output.c_str(), "%*s %ld %*s %ld %*s %ld", &scenes.smallFaces, &scenes.mediumFaces,
                &scenes.largeFaces);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", run.seconds);
    bench::note("test scenes: " + std::to_string(scenes.smallFaces) + ", " + std::to_string(scenes.mediumFaces) +
                " and " + std::to_string(scenes.largeFaces) + " faces, written in " + seconds + " s");
    return true;
}

}  // namespace

// One part of the benchmarks run as a child: -1 when argv names none.
int runAsChild(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--child-load") == 0)
        return bench::childLoad(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 0);
    if (argc == 4 && std::strcmp(argv[1], "--child-obj-load") == 0) return bench::childObjLoad(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--child-draw") == 0) return bench::childDraw(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--child-dense-counts") == 0)
        return bench::childDenseCounts(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--child-gltf") == 0) return bench::childGltfLoad(argv[2], argv[3]);
    return -1;
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::strncmp(argv[1], "--child-", 8) == 0) {
        const int status = runAsChild(argc, argv);
        if (status >= 0) {
            if (status == 0) bench::printPeakMemory();
            return status;
        }
    }

    std::set<std::string> wanted;
    for (int i = 1; i < argc; ++i) wanted.insert(argv[i]);
    for (const std::string& w : wanted) {
        bool known = false;
        for (const char* s : kSections) known = known || w == s;
        if (!known) {
            std::fprintf(stderr, "%s: unknown section %s\n", argv[0], w.c_str());
            return 2;
        }
    }
    auto runs = [&](const char* section) { return wanted.empty() || wanted.count(section) > 0; };

    const double t0 = bench::now();
    bench::TempDir temp;
    if (temp.path().empty()) {
        std::fprintf(stderr, "%s: no temporary directory\n", argv[0]);
        return 1;
    }
    bench::Scenes scenes;
    if (runs("load") || runs("collision")) {
        if (!generateScenes(temp.path(), scenes)) {
            std::fprintf(stderr, "%s: the scene generator failed\n", argv[0]);
            return 1;
        }
    }
    if (runs("load")) bench::benchLoading(scenes);
    if (runs("collision")) bench::benchCollision(scenes);
    if (runs("collision") || runs("dense"))
        bench::benchDenseCollision(temp.path());
    else if (runs("flat"))
        bench::benchFlatFloorCollision(temp.path());
    if (runs("images")) bench::benchImages(temp.path());
    if (runs("draw")) bench::benchDrawing(temp.path());
    if (runs("timedemo")) bench::benchTimedemo();
    if (runs("bake")) bench::benchBake(temp.path());
    if (runs("obj")) bench::benchObjLoading(temp.path());
    if (runs("gltf")) bench::benchGltfLoading(temp.path());
    if (runs("cycles")) bench::benchCycles(temp.path(), false);
    if (wanted.count("cycles-room") > 0) bench::benchCycles(temp.path(), true);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", bench::now() - t0);
    bench::note(std::string("all benchmarks took ") + seconds + " s");
    return 0;
}

// lumivar-benchgen SOURCE.ase OUTDIR [FACES...]
//
// Writes OUTDIR/scene_<FACES>.ase for each face count (default 10000, 200000
// and 2000000): grids of copies of SOURCE in its own export layout, for the
// benchmarks. Prints one line per file: path and faces written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene_grid.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE.ase OUTDIR [FACES...]\n", argv[0]);
        return 2;
    }
    std::vector<long> targets;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        if (!end || *end || n <= 0) {
            std::fprintf(stderr, "%s: not a face count: %s\n", argv[0], argv[i]);
            return 2;
        }
        targets.push_back(n);
    }
    if (targets.empty()) targets = {10000, 200000, 2000000};

    benchgen::SourceScene scene;
    std::string reason;
    if (!benchgen::readSource(argv[1], scene, reason)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], reason.c_str());
        return 1;
    }
    for (long target : targets) {
        const std::string path = std::string(argv[2]) + "/scene_" + std::to_string(target) + ".ase";
        const long written = benchgen::writeGrid(scene, target, path.c_str());
        if (written < 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
        std::printf("%s %ld\n", path.c_str(), written);
    }
    return 0;
}

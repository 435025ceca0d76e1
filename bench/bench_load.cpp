// Scene loading: our read and geometric preparation (no textures) against
// assimp's import of the same file; time and peak memory, each loader in a
// child process of its own so that neither sees the other's memory; the
// times again with both kept to two cores, as on a small machine.
#include <assimp/cimport.h>
#include <assimp/scene.h>

#include <sched.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bench_support.h"
#include "benchmarks.h"
#include "model/model.h"
#include "scene/scene.h"
#include "scenefile/scene_file.h"

namespace bench {

namespace {

// Cores the pinned runs keep: a small machine's, which the reader's threads
// then share (it starts as many as its affinity allows).
constexpr int kPinnedCores = 2;

// Times (and, unpinned, peak memory) of both loaders; `cores` 0 runs them
// unpinned, else on that many of the allowed cores.
void compare(const std::string& label, const std::string& path, int cores) {
    std::vector<double> oursTime, oursMemory, peerTime, peerMemory;
    for (int i = 0; i < kRepetitions; ++i) {
        for (const char* who : {"ours", "assimp"}) {
            const ChildRun run = runChild({selfPath(), "--child-load", who, path, std::to_string(cores)});
            const double seconds = field(run.output, "seconds");
            if (!run.ok || std::isnan(seconds)) {
                note(std::string("load.") + label + ": the " + who + " loader failed");
                return;
            }
            const bool ours = std::strcmp(who, "ours") == 0;
            (ours ? oursTime : peerTime).push_back(seconds);
            (ours ? oursMemory : peerMemory).push_back(run.peakKilobytes / 1024.0);
        }
    }
    const std::string name = "load." + label + (cores > 0 ? ".pinned" + std::to_string(cores) : "");
    figure(name + ".time", median(oursTime), "s");
    figure(name + ".assimp_time", median(peerTime), "s");
    ratio(name + ".time", "assimp", median(oursTime), median(peerTime));
    if (cores > 0) return;
    figure(name + ".peak_memory", median(oursMemory), "MB");
    figure(name + ".assimp_peak_memory", median(peerMemory), "MB");
    ratio(name + ".peak_memory", "assimp", median(oursMemory), median(peerMemory));
}

// Keeps this process on the first `cores` of the cores it may use.
bool pin(int cores) {
    cpu_set_t allowed, kept;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    CPU_ZERO(&kept);
    int count = 0;
    for (int c = 0; c < CPU_SETSIZE && count < cores; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &kept);
            ++count;
        }
    return count == cores && sched_setaffinity(0, sizeof kept, &kept) == 0;
}

}  // namespace

void benchLoading(const Scenes& scenes) {
    for (int cores : {0, kPinnedCores}) {
        compare("200k", scenes.medium, cores);
        compare("2m", scenes.large, cores);
    }
}

int childLoad(const char* who, const char* path, int cores) {
    if (cores > 0 && !pin(cores)) {
        std::fprintf(stderr, "cannot keep to %d cores\n", cores);
        return 1;
    }
    if (std::strcmp(who, "ours") == 0) {
        // Through the scene layer, as the program reads it (the ASCII export
        // by its own reader; the layer adds its look for lights and cameras).
        Model model;
        scenefile::SceneInfo info;
        const double t0 = now();
        const int ok = scenefile::readScene(path, scenefile::ReadOptions{}, model, info);
        const double t = now() - t0;
        if (!ok) return 1;
        long faces = 0;
        for (const GeomObject& o : model.objects) faces += o.mesh.faceCount;
        std::printf("seconds %.6f\nfaces %ld\n", t, faces);
        return 0;
    }
    return childAssimpLoad(path, 0);
}

int childAssimpLoad(const char* path, unsigned flags) {
    const double t0 = now();
    const aiScene* scene = aiImportFile(path, flags);
    const double t = now() - t0;
    if (!scene) {
        std::fprintf(stderr, "assimp: %s\n", aiGetErrorString());
        return 1;
    }
    long faces = 0;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) faces += scene->mMeshes[i]->mNumFaces;
    std::printf("seconds %.6f\nfaces %ld\n", t, faces);
    aiReleaseImport(scene);
    return 0;
}

}  // namespace bench

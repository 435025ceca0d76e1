// Scene loading: our read and geometric preparation (no textures) against
// assimp's import of the same file; time and peak memory, each loader in a
// child process of its own so that neither sees the other's memory.
#include <assimp/cimport.h>
#include <assimp/scene.h>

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

void compare(const std::string& label, const std::string& path) {
    std::vector<double> oursTime, oursMemory, peerTime, peerMemory;
    for (int i = 0; i < kRepetitions; ++i) {
        for (const char* who : {"ours", "assimp"}) {
            const ChildRun run = runChild({selfPath(), "--child-load", who, path});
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
    const std::string name = "load." + label;
    figure(name + ".time", median(oursTime), "s");
    figure(name + ".assimp_time", median(peerTime), "s");
    ratio(name + ".time", "assimp", median(oursTime), median(peerTime));
    figure(name + ".peak_memory", median(oursMemory), "MB");
    figure(name + ".assimp_peak_memory", median(peerMemory), "MB");
    ratio(name + ".peak_memory", "assimp", median(oursMemory), median(peerMemory));
}

}  // namespace

void benchLoading(const Scenes& scenes) {
    compare("200k", scenes.medium);
    compare("2m", scenes.large);
}

int childLoad(const char* who, const char* path) {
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
    const double t0 = now();
    const aiScene* scene = aiImportFile(path, 0);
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

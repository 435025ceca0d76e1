// The benchmark sections of run-benchmarks, in the order they run, and the
// parts of them that run in a child process of their own.
#pragma once

#include <string>

namespace bench {

// The generated test scenes: about 10 k, 200 k and 2 M faces.
struct Scenes {
    std::string small, medium, large;
    long smallFaces = 0, mediumFaces = 0, largeFaces = 0;
};

void benchLoading(const Scenes& scenes);                     // bench_load.cpp
void benchCollision(const Scenes& scenes);                   // bench_collision.cpp
void benchDenseCollision(const std::string& directory);      // bench_dense_collision.cpp (with the flat floor)
void benchFlatFloorCollision(const std::string& directory);  // bench_dense_collision.cpp
void benchImages(const std::string& directory);              // bench_images.cpp
void benchDrawing(const std::string& directory);             // bench_draw.cpp
void benchTimedemo();                                        // bench_timedemo.cpp
void benchBake(const std::string& directory);                // bench_bake.cpp
void benchObjLoading(const std::string& directory);          // bench_obj_load.cpp
void benchGltfLoading(const std::string& directory);         // bench_gltf_load.cpp
// The example room; with shippedRoom the shipped room instead (skipped without blender).
void benchCycles(const std::string& directory, bool shippedRoom);  // bench_cycles.cpp

// Child modes: each returns the process's exit code.
int childLoad(const char* who, const char* path, int cores);  // bench_load.cpp (cores 0: unpinned)
// assimp's import of `path` with `flags`, timed, for every format's load section.
int childAssimpLoad(const char* path, unsigned flags);        // bench_load.cpp
int childObjLoad(const char* who, const char* path);          // bench_obj_load.cpp
int childDraw(const char* mode, const char* configuration);   // bench_draw.cpp
int childDenseCounts(const char* density, const char* size);  // bench_dense_collision.cpp
int childGltfLoad(const char* who, const char* path);         // bench_gltf_load.cpp

}  // namespace bench

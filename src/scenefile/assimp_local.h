// The assimp reader's inside: its scene, already triangulated, pre-transformed
// and split, into the Model (assimp_convert.cpp, assimp_materials.cpp).
#pragma once

#include <string>
#include <vector>

#include "scenefile/scene_file.h"

struct aiScene;
class Model;

namespace scenefile {

// Objects, materials, textures, lights and cameras; 0 with lastError set.
int convertAssimpScene(const aiScene& scene, const char* path, const ReadOptions& options, Model& model,
                       SceneInfo& info);

// The Model's materials, one per assimp material, each with the base and
// lightmap sub-materials; the UV channel each object takes for its base and
// its lightmap. 0 with lastError set.
struct UvChannels {
    unsigned base = 0;
    unsigned lightmap = 1;
};
int convertAssimpMaterials(const aiScene& scene, const char* path, const ReadOptions& options, Model& model,
                           SceneInfo& info, std::vector<UvChannels>& channels);

// A name into a fixed array, cut to fit (names are cut, never refused).
void copyName(char* out, size_t capacity, const char* name);

}  // namespace scenefile

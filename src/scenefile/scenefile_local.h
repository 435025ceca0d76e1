// The scene layer's inside: one reader per format, each called by readScene
// with an empty Model and SceneInfo. A reader fills objects, materials,
// textureNames (resolved paths, each once), textureData, model.directory,
// and info's lights, cameras, warnings, files, swapAxes and scale; it leaves
// preparation and the bounds to readScene. 1 on success, 0 with
// model.lastError set and nothing shown.
#pragma once

#include <string>

#include "scenefile/scene_file.h"

struct GeomObject;

namespace scenefile {

int readAseScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info);
int readGltfScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info);
int readObjScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info);
// Without assimp (assimpAvailable() false) readAssimpScene always fails.
// Whether assimp has an importer for files named *.EXT (lower case, no dot).
bool assimpReadsExtension(const std::string& ext);
int readAssimpScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info);

// Unit face normals from the positions (counter-clockwise front), allocated
// when absent, for readers that give vertex normals of their own.
bool fillFaceNormals(GeomObject& object);

// Material::noLightmap for every material whose sub-material 1 names no
// texture (the formats other than the ASCII export, whose drawing is as the
// program's own reader has always given it).
void markMaterialsWithoutLightmap(Model& model);

// model.directory from the scene's path (up to and including its last '/').
void setDirectory(Model& model, const char* path);

// "FILE, PLACE: REASON" into model.lastError; always returns 0.
int fail(Model& model, const char* path, const std::string& place, const std::string& reason);

}  // namespace scenefile

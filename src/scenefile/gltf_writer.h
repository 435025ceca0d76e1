// Writing a Model as glTF 2.0 (.gltf with a .bin beside it), with a lightmap
// per material or per object carried the way glTF tools carry lightmaps:
// TEXCOORD_1 and the MOZ_lightmap material extension (listed in
// extensionsUsed), so that another glTF viewer shows the baked light.
//
// Contract:
// - The Model is taken as prepared: world coordinates, metres, y up (what
//   readScene gives); it is written unchanged, one node without a transform
//   and one mesh of one triangle primitive per object, in object order.
// - A face's corners index positions and normals by `faces`, each channel's
//   coordinates by its own `tfaces`; glTF has one index per corner, so
//   corners that differ in any of them become vertices of their own.
//   Texture coordinates are written in glTF's convention (v down from the
//   image's top row): v' = 1 - v, the inverse of what the reader does.
// - Materials: sub-material 0's colour and texture as the base colour factor
//   and texture, selfIllum x diffuse as the emissive factor, doubleSided; a
//   material without sub-materials gives its own. Base textures are written
//   as URIs relative to the .gltf's folder (resolved paths in textureNames),
//   or, for images the Model holds as bytes (textureData), into the .bin.
// - Lightmap names are file names relative to the .gltf's folder, written as
//   URIs (percent-encoded); the caller writes the images. An object whose
//   lightmap is named needs lightmap coordinates (tverts1 and tfaces1).
// - Cameras and lights of `extras`, when given, as cameras and
//   KHR_lights_punctual lights on nodes of their own.
// - Failure: 0 with `error` "FILE: REASON"; nothing half-written is left
//   claiming success (the .gltf is written last). Pure: no GL, no SDL.
#pragma once

#include <string>
#include <vector>

#include "scenefile/scene_file.h"

class Model;

namespace scenefile {

struct GltfLightmaps {
    // Entry i: the lightmap of every object whose materialRef is i; empty: none.
    std::vector<std::string> perMaterial;
    // Entry i: the lightmap of object i, before its material's; empty: the material's.
    std::vector<std::string> perObject;
    float intensity = 1.0f;  // MOZ_lightmap's intensity
    // An object none of the above names keeps the lightmap its Model gives
    // (sub-material 1's texture with lightmap coordinates), so a lightmapped
    // scene read and written again keeps its light.
    bool keepModelLightmaps = true;
};

// Writes `path` (.gltf) and the .bin beside it (the same name, .bin for the
// extension). `extras` may be null.
int writeGltfScene(const char* path, const Model& model, const GltfLightmaps& lightmaps, const SceneInfo* extras,
                   std::string& error);

// A file name or relative path as a glTF URI: reserved and non-ASCII bytes
// percent-encoded, '/' kept.
std::string uriFromPath(const std::string& path);

}  // namespace scenefile

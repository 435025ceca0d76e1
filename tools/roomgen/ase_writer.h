// Writes the room as an ASCII scene export in the layout the modelling
// package's exporter uses: header, *SCENE, *MATERIAL_LIST with one
// Multi/Sub-Object material per object (sub-material 0 the base texture,
// sub-material 1 the lightmap), then one *GEOMOBJECT per object with its
// node transform, mesh, normals and lightmap coordinates in mapping channel 3.
//
// The file is z-up in tenths of a metre: world (x, y, z) is written as
// (10 x, -10 z, 10 y), which the loader's axis swap and 0.1 scale undo.
#pragma once

#include <string>
#include <vector>

#include "charts.h"
#include "room.h"
#include "textures.h"

namespace roomgen {

using lightbake::Atlas;

struct LightmapFile {
    std::string fileName;    // in the model's folder
    std::string bitmapPath;  // as written into the scene file
};

// The lightmap file of each object: alternately 24-bit BMP and raw TGA, the
// exporter's bitmap path an absolute one of the baking machine for some and a
// bare name for others; emissive objects share one white map.
std::vector<LightmapFile> lightmapFiles(const Room& room);

// lightObjects: also write the lamps and the sun as the modeller's light
// objects (for lumivar-bake; the sky openings are left to the glowing sky).
bool writeAse(const std::string& path, const Room& room, const std::vector<Atlas>& atlases,
              const std::vector<BaseTexture>& textures, const std::vector<LightmapFile>& lightmaps,
              bool lightObjects = false);

// World metres to the file's units and axes.
constexpr float kFileUnitsPerMetre = 10.0f;

}  // namespace roomgen

// The room as a scene file: the Model and lights the scene layer's ASCII
// export writer writes, in the layout the modelling package's exporter uses
// (header, *SCENE, *MATERIAL_LIST with one Multi/Sub-Object material per
// object, sub-material 0 the base texture and 1 the lightmap, then one
// *GEOMOBJECT per object with its node transform, mesh, normals and
// lightmap coordinates in mapping channel 3).
//
// The file is z-up in tenths of a metre (the writer turns the room's world
// metres), which the loader's axis swap and 0.1 scale undo.
#pragma once

#include <string>
#include <vector>

#include "charts.h"
#include "room.h"
#include "scenefile/scene_file.h"
#include "textures.h"

class Model;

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

// The room as a Model in world metres: one object and one material per room
// object, texture names as the scene file writes them (bitmap paths), base
// and lightmap channels shared by equal coordinates in first-use order.
// False when an object has more vertices than a face can address.
bool roomModel(const Room& room, const std::vector<Atlas>& atlases, const std::vector<BaseTexture>& textures,
               const std::vector<LightmapFile>& lightmaps, Model& model);

// The lamps and the sun as the modeller's lights: colour and intensity split
// so that the brightest channel of the colour is 1; spots as free spots.
std::vector<scenefile::SceneLight> roomLights(const Room& room);

// lightObjects: also write the lamps and the sun as the modeller's light
// objects (for lumivar-bake; the sky openings are left to the glowing sky).
bool writeAse(const std::string& path, const Room& room, const std::vector<Atlas>& atlases,
              const std::vector<BaseTexture>& textures, const std::vector<LightmapFile>& lightmaps,
              bool lightObjects = false);

}  // namespace roomgen

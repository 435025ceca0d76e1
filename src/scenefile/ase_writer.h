// Writing a Model as the ASCII export, in the layout the program's reader
// takes (the exporter's: header, material list, one *GEOMOBJECT per object),
// with a lightmap per object in mapping channel 3 and the scene's lights as
// light objects, so that a scene of another format, baked, reads back as the
// program's own format does.
//
// Contract:
// - The Model is taken as prepared: world metres, y up (what readScene
//   gives). The file is z-up in tenths of a metre: world (x, y, z) is written
//   as (10 x, -10 z, 10 y), which the reader's axis swap and 0.1 scale undo.
// - Objects without faces are left out, as the glTF writer leaves them.
// - One Multi/Sub-Object material per object: sub-material 0 the object's
//   base material (its colours, self-illumination and texture), 1 its
//   lightmap. Texture names are written relative to the file's folder
//   (resolved paths in textureNames); images the Model holds only as bytes
//   are the caller's to write out as files first.
// - lightmaps[i] names object i's lightmap (relative to the file's folder);
//   an object with one needs lightmap coordinates (tverts1 and tfaces1).
//   An empty entry keeps the lightmap the Model gives, if any.
// - Lights of `extras` as light objects, their intensity as given (the
//   file's unit: the bake's). Cameras are not written.
// - Failure: 0 with `error` "FILE: REASON". Pure: no GL, no SDL.
#pragma once

#include <string>
#include <vector>

#include "scenefile/scene_file.h"

class Model;

namespace scenefile {

int writeAseScene(const char* path, const Model& model, const std::vector<std::string>& lightmaps,
                  const SceneInfo* extras, std::string& error);

}  // namespace scenefile

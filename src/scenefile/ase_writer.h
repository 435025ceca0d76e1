// Writing a Model as the ASCII export, in the layout the program's reader
// takes (the exporter's: header, material list, one *GEOMOBJECT per object),
// with a lightmap per object in mapping channel 3 and the scene's lights as
// light objects. The one writer of the format: the baker writes a scene of
// another format through it, the room generator the shipped room.
//
// Contract:
// - The Model is taken as prepared: world metres, y up (what readScene
//   gives). The file is z-up in tenths of a metre: world (x, y, z) is written
//   as (10 x, -10 z, 10 y), which the reader's axis swap and 0.1 scale undo.
// - Objects without faces are left out, as the glTF writer leaves them.
// - Materials, by default one Multi/Sub-Object per object: sub-material 0
//   the object's base material (its colours, self-illumination and
//   texture), 1 its lightmap. Texture names are written relative to the
//   file's folder (resolved paths in textureNames); images the Model holds
//   only as bytes are the caller's to write out as files first.
//   AseLayout::materialsAsGiven writes the Model's own list instead.
// - lightmaps[i] names object i's lightmap (relative to the file's folder);
//   an object with one needs lightmap coordinates (tverts1 and tfaces1).
//   An empty entry keeps the lightmap the Model gives, if any.
// - Lights of `extras` as light objects, their intensity as given (the
//   file's unit: the bake's). A spot whose typeName is "Free" is written as
//   a free spot, any other spot with a target a metre along its aim.
//   Cameras are not written.
// - Failure: 0 with `error` "FILE: REASON". Pure: no GL, no SDL.
#pragma once

#include <string>
#include <vector>

#include "scenefile/scene_file.h"

class Model;

namespace scenefile {

// How the file is laid out beyond what the reader takes. The defaults are
// the baker's: the fields the reader needs, six decimals, one material per
// object with its lightmap.
struct AseLayout {
    std::string comment = "lumivar-bake";  // the *COMMENT line's text
    // Every field the modelling package's exporter writes besides: a *SCENE
    // block naming sceneFileName, node transforms with their inheritance,
    // position, rotation and scale lines, each object's pivot at the centre
    // of its bounds, materials' shading and falloff, maps' UVW settings and
    // filter, objects' motion-blur and shadow properties; numbers with the
    // exporter's four decimals and vertex and face numbers padded to four
    // places; a light's x axis square to its z axis and to the file's up
    // (its x when the light points up or down).
    bool exporterFields = false;
    std::string sceneFileName;  // with exporterFields; empty: "scene.max"
    // The Model's materials as they stand: its list in order with every
    // material's own fields, objects referring to them by materialRef, and
    // texture names written exactly as textureNames holds them (a scene
    // whose maps name another machine's paths keeps them). `lightmaps` must
    // then be empty: an object's lightmap is its material's sub-material 1.
    bool materialsAsGiven = false;
    // Faces are the halves of quads: each face's third edge (CA, the
    // diagonal) is marked hidden, as the exporter marks it.
    bool quadHalves = false;
    // Lines end in CR LF, as the exporter's files made on Windows have them.
    bool crlf = false;
};

int writeAseScene(const char* path, const Model& model, const std::vector<std::string>& lightmaps,
                  const SceneInfo* extras, const AseLayout& layout, std::string& error);

// The baker's layout (AseLayout{}).
int writeAseScene(const char* path, const Model& model, const std::vector<std::string>& lightmaps,
                  const SceneInfo* extras, std::string& error);

}  // namespace scenefile

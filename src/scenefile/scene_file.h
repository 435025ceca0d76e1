// The scene layer: one entry that opens any scene file the program reads and
// gives back the Model it draws and collides with, plus what the baker and
// the viewer need beside it (lights, cameras, bounds, the files it read).
//
// Contents:
//   Format, detectFormat   which reader a file goes to, by its content first
//                          (glTF JSON, the "glTF" binary magic, OBJ, the ASCII
//                          export), its name's extension only to break ties
//   ReadOptions            what a caller may choose (lightmaps, OBJ's up axis)
//   assimpAvailable        whether this build reads the other formats
//   SceneLight, SceneCamera, SceneBounds, SceneInfo
//   readScene              read + prepare (normals, axes, scale); no textures
//   sceneBounds            the box of a prepared Model
//   textSigns              a file's bytes as text, for why a scene read as nothing
//
// Readers, one per format (scenefile_local.h declares them):
//   ASCII export  model/ase_reader.h (unchanged) + ase_extras.cpp (lights, cameras)
//   glTF 2.0      gltf_*.cpp     (.gltf with .bin or data URIs, .glb)
//   OBJ / MTL     obj_*.cpp, mtl_*.cpp
//   the rest      assimp_reader.cpp, when the build finds assimp
//
// Writers of a prepared Model with its lightmaps (the baker's; the ASCII
// export's also writes the room generator's shipped room):
//   glTF 2.0      gltf_writer.h  (TEXCOORD_1 and MOZ_lightmap)
//   ASCII export  ase_writer.h   (mapping channel 3, lights as light objects;
//                                 AseLayout for the exporter's full layout)
//
// Contract:
// - Units and axes of everything returned: the program's world, metres, y up,
//   right-handed (math/vec3.h). The ASCII export is read in its own z-up
//   tenths of a metre and turned by preparation (swap and 0.1); glTF and OBJ
//   are metres with y up already (OBJ's --up z turns z-up files). Through
//   assimp: metres (FBX by the unit it names) and y up where the format
//   says its axes (COLLADA, FBX); PLY, STL and OFF are taken as OBJ is.
// - Every object of the Model has at most kMaxObjectVertices vertices;
//   readers split larger meshes into several objects.
// - Materials of the new formats always have two sub-materials: 0 the base
//   (diffuse colour x factor, base texture, self-illumination), 1 the
//   lightmap (its texture, or textureIndex -1 when the scene carries none,
//   diffuse white), so the program's two-channel drawing serves every scene.
//   readScene marks a material whose sub-material 1 names no texture
//   Material::noLightmap: drawing then shows it as the base pass alone
//   shows it, in every path. Material::doubleSided is drawn from both sides
//   whatever the cull-face setting.
// - Textures are not created here (that needs GL: Model::createTextures);
//   textureNames hold resolved paths, textureData the bytes of images the
//   scene file holds itself (glTF buffer views, data URIs).
// - Failure: 0, with model.lastError "FILE, PLACE: REASON" (PLACE a line for
//   text formats, a JSON path or byte offset for glTF); never a crash or a
//   hang on any input. Warnings do not fail a read: one line each in
//   info.warnings, in the same form.
// - Pure: no GL, no SDL. Cost: one pass over the file per reader; the ASCII
//   export adds a search of its bytes for light and camera objects, beside
//   the model's read (a walk of their blocks only when there are any).
// - Lights and cameras of the ASCII export: *LIGHTOBJECT and *CAMERAOBJECT
//   at the top level or directly in a top-level *GROUP, read and turned as
//   the lightmap baker reads them. A block that never closes ends the search
//   with a warning; the read itself still succeeds when the model's does.
#pragma once

#include <string>
#include <vector>

#include "math/vec3.h"

class Model;

namespace scenefile {

enum class Format { Unknown, Ase, Gltf, Glb, Obj, Assimp };

// A short name for messages and reports: "ASCII scene export", "glTF 2.0",
// "glTF 2.0 binary", "OBJ", "assimp", "unknown".
const char* formatName(Format format);

// The formats the program reads, for the one line a file no reader takes gets.
const char* formatsRead();

// Whether this build reads the other formats through assimp.
bool assimpAvailable();

// Which reader takes the file. Unknown with a reason in `error` when none
// does (or the file cannot be opened).
Format detectFormat(const char* path, std::string& error);

enum class UpAxis { Y, Z };

struct ReadOptions {
    int loadLightmaps = 1;     // 0: the lightmap slot is not registered as a texture
    UpAxis objUp = UpAxis::Y;  // OBJ (and PLY, STL, OFF) files from tools that write z up: UpAxis::Z
    bool useAssimp = true;     // the long tail through assimp, when built with it
};

struct SceneLight {
    enum class Kind { Point, Spot, Directional, Unknown };
    Kind kind = Kind::Point;
    std::string name;
    std::string typeName;      // as the file names the kind ("Omni", "spot", ...)
    std::string place;         // where the file defines it ("line 12", "/extensions/.../lights/0")
    Vec3 position;             // world, metres
    Vec3 direction{0, -1, 0};  // unit: where a spot or directional light shines
    Vec3 colour{1, 1, 1};      // linear RGB, not yet times intensity
    float intensity = 1.0f;    // the file's own unit (ASCII export: a factor; glTF: candela or lux)
    float range = 0.0f;        // metres; 0: no limit
    float hotspotDegrees = 43.0f, falloffDegrees = 45.0f;  // whole cone angles of a spot
    bool castsShadows = true;
    bool on = true;
    std::string badValue;  // a value that is not a finite number, if any
};

struct SceneCamera {
    std::string name;
    std::string place;
    Vec3 position;           // world, metres
    Vec3 forward{0, 0, -1};  // unit: the view direction
    Vec3 up{0, 1, 0};        // unit
    float yfov = 0.7854f;    // radians, vertical field of view; 0 for orthographic
};

struct SceneBounds {
    bool empty = true;  // no vertex at all
    Vec3 lo, hi;
};

struct SceneInfo {
    Format format = Format::Unknown;
    std::vector<SceneLight> lights;     // in file order
    std::vector<SceneCamera> cameras;   // in file order; the first is the start view
    SceneBounds bounds;                 // of the prepared Model
    std::vector<std::string> warnings;  // one line each
    // Every file the read opened besides the scene file itself (.bin, .mtl,
    // textures it resolved), for --watch and the inspector.
    std::vector<std::string> files;
    // Per object: whether the file gave both its face and vertex normals
    // (preparation computed the others' from the positions).
    std::vector<bool> normalsGiven;
    // How preparation turned the reader's coordinates (the ASCII export: 1
    // and 0.1; the others give world coordinates: 0 and 1).
    int swapAxes = 0;
    float scale = 1.0f;
};

// Clears `model` and `info`, picks the reader, reads, then prepares the
// geometry as the format asks (Model::prepareGeometry) and fills the bounds.
// Textures are left to Model::createTextures. 1 on success; 0 with
// model.lastError set (the ASCII export's own messages are shown as its
// reader shows them; another reader's reason is shown once, caption "Error").
int readScene(const char* path, const ReadOptions& options, Model& model, SceneInfo& info);

// The axis-aligned box of every vertex of the Model as it stands.
SceneBounds sceneBounds(const Model& model);

// What a file's bytes show of it as text (scene_text.cpp), for saying why a
// scene read as nothing: UTF-16 text or binary data, judged from its first
// 64 KiB; else whether the ASCII export's "*GEOMOBJECT" occurs anywhere,
// searched in bounded memory. A file that cannot be read shows nothing.
struct TextSigns {
    bool utf16 = false;
    bool binary = false;  // NUL bytes or control characters: no text at all
    bool geomObject = false;
};
TextSigns textSigns(const char* path);

}  // namespace scenefile
